// SPDX-License-Identifier: MIT
#include "platform/wayland/selectionsession.h"

#include "platform/wayland/textoffer.h"

namespace kolvenar::wayland {

SelectionSession::SelectionSession(SelectionStore& store, std::size_t maxBytes,
                                   std::chrono::milliseconds readTimeout)
    : m_store(store), m_maxBytes(maxBytes), m_readTimeout(readTimeout)
{
}

void SelectionSession::beginRead(int fd, std::string type)
{
    // Taken before the first byte is read, so that a write by the program during the read makes
    // this ticket stale and publish() drops the result.
    m_ticket = m_store.writeTicket();
    m_type = std::move(type);
    m_reader = std::make_unique<OfferReader>(fd, m_maxBytes);
    m_deadline = Clock::now() + m_readTimeout;
    // The reader may have failed in its constructor and has no descriptor to poll then; ending the
    // read now publishes an empty text without waiting for the deadline.
    if (m_reader->state() != OfferReader::State::Reading)
        expireRead();
}

void SelectionSession::publishNoText()
{
    m_reader.reset();
    m_store.publish(std::u16string(), m_store.writeTicket());
}

void SelectionSession::pumpRead()
{
    if (!m_reader)
        return;
    switch (m_reader->readAvailable()) {
    case OfferReader::State::Reading:
        return;
    case OfferReader::State::Done:
        m_store.publish(DecodeOfferText(m_type, m_reader->bytes()), m_ticket);
        break;
    case OfferReader::State::TooLarge:
    case OfferReader::State::Failed:
        // Publishing an empty text replaces the previous selection, which would otherwise still
        // pass for the current one.
        m_store.publish(std::u16string(), m_ticket);
        break;
    }
    // Makes readFd() return -1, which takes the pipe out of the watcher's poll set.
    m_reader.reset();
}

void SelectionSession::expireRead()
{
    if (!m_reader)
        return;
    m_reader.reset();
    m_store.publish(std::u16string(), m_ticket);
}

} // namespace kolvenar::wayland
