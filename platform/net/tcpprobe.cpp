// SPDX-License-Identifier: MIT
#include "platform/net/tcpprobe.h"

#include <cerrno>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kolvenar {

namespace {

using Clock = std::chrono::steady_clock;

/// The sockets of one probe, closed together.
class Sockets {
public:
    Sockets() = default;
    ~Sockets()
    {
        for (const pollfd& entry : m_entries)
            ::close(entry.fd < 0 ? ~entry.fd : entry.fd); // a finished one is kept as ~fd
    }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;

    void add(int fd) { m_entries.push_back({fd, POLLOUT, 0}); }
    std::vector<pollfd>& entries() { return m_entries; }

private:
    std::vector<pollfd> m_entries;
};

bool MeansAnswer(int error)
{
    // Zero means connected, and ECONNREFUSED means the connection was turned down, which takes a
    // reply; other errors, such as ETIMEDOUT, show no such reply.
    return error == 0 || error == ECONNREFUSED;
}

} // namespace

// Starts the connections first, then polls those still under way against one shared deadline. An
// answer at either stage returns at once, and the destructor of Sockets closes whatever is still
// held. With no ports, or none left pending, it returns false without waiting.
bool SocketTcpProbe::answers(std::uint32_t address, std::span<const std::uint16_t> ports,
                             std::chrono::milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    Sockets sockets;
    for (const std::uint16_t port : ports) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = address; // already in network byte order
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ||
            MeansAnswer(errno)) {
            ::close(fd);
            return true;
        }
        if (errno == EINPROGRESS)
            sockets.add(fd);
        else
            ::close(fd);
    }

    std::vector<pollfd>& pending = sockets.entries();
    std::size_t open = pending.size();
    while (open > 0) {
        // Worked out afresh on each round, so interrupted polls do not extend the bound. Rounded
        // up: 0.4 ms left becomes a poll of 1 ms, where rounding down would give 0 and end the
        // probe early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        const int ready = ::poll(pending.data(), pending.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        for (pollfd& entry : pending) {
            if (entry.fd < 0 || entry.revents == 0)
                continue;
            // An event on the socket does not tell a made connection from a failed one; SO_ERROR
            // holds the outcome of the non-blocking connect.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                MeansAnswer(error))
                return true;
            // Uses ~fd rather than -fd because descriptor 0 has no negative: 0 becomes -1, 5
            // becomes -6, and a second ~ restores the number for closing.
            entry.fd = ~entry.fd; // this port is out; poll skips a negative descriptor
            --open;
        }
    }
    return false;
}

} // namespace kolvenar
