// SPDX-License-Identifier: MIT
#include "platform/wayland/offerreader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kolvenar::wayland {

// When the descriptor cannot be made non-blocking it is closed and the state is Failed at once, so
// a caller must look at state() before waiting on fd().
OfferReader::OfferReader(int fd, std::size_t maxBytes) : m_fd(fd), m_maxBytes(maxBytes)
{
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        m_state = State::Failed;
        close();
    }
}

OfferReader::~OfferReader()
{
    close();
}

void OfferReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

OfferReader::State OfferReader::readAvailable()
{
    char chunk[16384];
    while (m_state == State::Reading) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            // Checked before appending, so m_bytes never exceeds the limit; a text of exactly
            // m_maxBytes is still accepted.
            if (m_bytes.size() + static_cast<std::size_t>(n) > m_maxBytes) {
                m_state = State::TooLarge;
                m_bytes.clear();
                m_bytes.shrink_to_fit();
                close();
            } else {
                m_bytes.append(chunk, static_cast<std::size_t>(n));
            }
        } else if (n == 0) {
            m_state = State::Done;
            close();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The pipe is empty but a writer still holds it open: the state stays Reading and the
            // next call carries on. EINTR, by contrast, simply retries.
            break;
        } else if (errno != EINTR) {
            m_state = State::Failed;
            close();
        }
    }
    return m_state;
}

} // namespace kolvenar::wayland
