// SPDX-License-Identifier: MIT
#pragma once

#include "platform/wayland/selectionsession.h"
#include "platform/wayland/textoffer.h"

#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace kolvenar::wayland {

/// The device of one seat in protocol P (ExtDataControl or WlrDataControl): keeps the
/// mime types of every offer, destroys offers once replaced, and asks the selection's
/// offer for its best text type.
template <class P> class DataControlSession final : public SelectionSession {
public:
    DataControlSession(typename P::Manager* manager, wl_seat* seat, SelectionStore& store,
                       std::size_t maxBytes, std::chrono::milliseconds readTimeout)
        : SelectionSession(store, maxBytes, readTimeout), m_device(P::getDevice(manager, seat))
    {
        P::listen(m_device, &kDeviceListener, this);
    }

    ~DataControlSession() override
    {
        cancelRead();
        for (auto& [offer, types] : m_offers)
            P::destroy(offer);
        if (m_device)
            P::destroy(m_device);
    }

    void actOnSelection() override
    {
        if (!m_changed)
            return;
        m_changed = false;
        if (m_current && m_current != m_pending)
            drop(m_current);
        m_current = m_pending;
        cancelRead();
        const auto found = m_current ? m_offers.find(m_current) : m_offers.end();
        if (found == m_offers.end()) {
            publishNoText();
            return;
        }
        const std::optional<std::size_t> best = ChooseTextType(found->second);
        int fds[2];
        if (!best || pipe2(fds, O_CLOEXEC) != 0) {
            publishNoText();
            return;
        }
        const std::string type = found->second[*best];
        // libwayland sends a duplicate of the write end; ours closes at once, so the
        // reader sees end of file when the offering client closes its copy.
        P::receive(m_current, type.c_str(), fds[1]);
        close(fds[1]);
        beginRead(fds[0], type);
    }

    bool finished() const override { return m_finished; }

private:
    // Beyond these a client's offer is not worth following (a list of mime types is a
    // handful of short names).
    static constexpr std::size_t kMaxTypes = 64;
    static constexpr std::size_t kMaxTypeLength = 255;

    void drop(typename P::Offer* offer)
    {
        if (m_offers.erase(offer))
            P::destroy(offer);
    }

    static void onDataOffer(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<DataControlSession*>(data);
        self->m_offers.emplace(offer, std::vector<std::string>());
        P::listen(offer, &kOfferListener, self);
    }

    static void onSelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<DataControlSession*>(data);
        // An offer announced in this batch and already replaced is never read.
        if (self->m_changed && self->m_pending && self->m_pending != self->m_current &&
            self->m_pending != offer)
            self->drop(self->m_pending);
        self->m_pending = offer;
        self->m_changed = true;
    }

    static void onFinished(void* data, typename P::Device*)
    {
        static_cast<DataControlSession*>(data)->m_finished = true;
    }

    // The primary selection (text merely selected) is not the clipboard.
    static void onPrimarySelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        if (offer)
            static_cast<DataControlSession*>(data)->drop(offer);
    }

    static void onOffer(void* data, typename P::Offer* offer, const char* type)
    {
        auto* self = static_cast<DataControlSession*>(data);
        const auto found = self->m_offers.find(offer);
        if (found == self->m_offers.end() || found->second.size() >= kMaxTypes)
            return;
        const std::string_view name(type);
        if (name.size() <= kMaxTypeLength)
            found->second.emplace_back(name);
    }

    static constexpr typename P::DeviceListener kDeviceListener{&onDataOffer, &onSelection,
                                                                &onFinished, &onPrimarySelection};
    static constexpr typename P::OfferListener kOfferListener{&onOffer};

    typename P::Device* m_device;
    std::unordered_map<typename P::Offer*, std::vector<std::string>> m_offers;
    typename P::Offer* m_current = nullptr;
    typename P::Offer* m_pending = nullptr;
    bool m_changed = false;
    bool m_finished = false;
};

} // namespace kolvenar::wayland
