// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace kolvenar::wayland {

/// Reads what another client writes into the read end of a pipe, without blocking, up
/// to a size limit. The watcher calls readAvailable() whenever the pipe is readable;
/// giving up after a time-out is the caller's part.
class OfferReader {
public:
    enum class State { Reading, Done, TooLarge, Failed };

    /// Takes ownership of `fd` and makes it non-blocking.
    OfferReader(int fd, std::size_t maxBytes);
    ~OfferReader();
    OfferReader(const OfferReader&) = delete;
    OfferReader& operator=(const OfferReader&) = delete;

    int fd() const { return m_fd; }
    State state() const { return m_state; }
    /// Reads everything the pipe holds now. Done at end of file; TooLarge as soon as
    /// more than the limit has arrived (the pipe is closed then, so the writer stops).
    State readAvailable();
    /// The bytes read, once Done.
    const std::string& bytes() const { return m_bytes; }

private:
    void close();

    int m_fd;
    std::size_t m_maxBytes;
    State m_state = State::Reading;
    std::string m_bytes;
};

} // namespace kolvenar::wayland
