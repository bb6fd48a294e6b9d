// SPDX-License-Identifier: MIT
#pragma once

#include "platform/wayland/offerreader.h"
#include "platform/wayland/selectionstore.h"

#include <chrono>
#include <memory>
#include <string>

namespace kolvenar::wayland {

/// What the watcher's loop needs of a data-control session, whichever protocol it
/// speaks: the offer being read (its pipe and deadline) and the selection changes
/// that arrived in the last batch of events.
class SelectionSession {
public:
    using Clock = std::chrono::steady_clock;

    SelectionSession(SelectionStore& store, std::size_t maxBytes,
                     std::chrono::milliseconds readTimeout);
    virtual ~SelectionSession() = default;

    /// Acts on the last selection change of the events just dispatched: a burst of
    /// changes (a clear followed by a copy) is read once, for its final state.
    virtual void actOnSelection() = 0;
    /// The compositor withdrew the device (its seat is gone).
    virtual bool finished() const = 0;

    /// The read end of the offer being read, or -1.
    int readFd() const { return m_reader ? m_reader->fd() : -1; }
    Clock::time_point deadline() const { return m_deadline; }
    /// The pipe is readable: read what it holds; publish the text once it ends.
    void pumpRead();
    /// The deadline has passed with the offer still open: give it up.
    void expireRead();

protected:
    /// Starts reading the pipe `fd` that the offering client writes `type` into.
    void beginRead(int fd, std::string type);
    /// The selection is now something without text, or nothing.
    void publishNoText();
    void cancelRead() { m_reader.reset(); }

private:
    SelectionStore& m_store;
    std::size_t m_maxBytes;
    std::chrono::milliseconds m_readTimeout;
    std::unique_ptr<OfferReader> m_reader;
    std::string m_type;
    std::uint64_t m_ticket = 0;
    Clock::time_point m_deadline;
};

} // namespace kolvenar::wayland
