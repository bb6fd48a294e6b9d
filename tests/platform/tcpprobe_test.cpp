// SPDX-License-Identifier: MIT
// The TCP probe against real peers on 127.0.0.1: one that listens, one that refuses (a
// bound socket that does not listen answers with a reset) and one that stays silent (a
// listener whose accept queue is full drops new connection requests).
#include "platform/net/tcpprobe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace kolvenar {
namespace {

constexpr std::chrono::milliseconds kBound{200};

std::uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

enum class Peer { Listening, Refusing, Silent };

/// A peer of the kind on an ephemeral port of 127.0.0.1, closed with the object.
class LoopbackPeer {
public:
    explicit LoopbackPeer(Peer kind)
    {
        m_fds.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = Loopback();
        EXPECT_EQ(::bind(m_fds[0], reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        ::getsockname(m_fds[0], reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        if (kind == Peer::Listening) {
            EXPECT_EQ(::listen(m_fds[0], 16), 0);
        } else if (kind == Peer::Silent) {
            // A queue of none holds one connection; this one fills it for good.
            EXPECT_EQ(::listen(m_fds[0], 0), 0);
            m_fds.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            EXPECT_EQ(::connect(m_fds[1], reinterpret_cast<sockaddr*>(&address), sizeof address),
                      0);
        }
    }
    ~LoopbackPeer()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }

private:
    std::vector<int> m_fds;
    std::uint16_t m_port = 0;
};

TEST(SocketTcpProbe, AConnectionOrARefusalOnAnyPortIsAnAnswer)
{
    struct Row {
        const char* name;
        std::vector<Peer> peers;
        bool answers;
    };
    const Row rows[] = {
        {"listening", {Peer::Listening}, true},
        {"refusing", {Peer::Refusing}, true},
        {"silent", {Peer::Silent}, false},
        {"silent, then listening", {Peer::Silent, Peer::Listening}, true},
        {"silent, then refusing", {Peer::Silent, Peer::Refusing}, true},
        {"refusing, then silent", {Peer::Refusing, Peer::Silent}, true},
        {"both silent", {Peer::Silent, Peer::Silent}, false},
        {"no port at all", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<LoopbackPeer>> peers;
        std::vector<std::uint16_t> ports;
        for (const Peer kind : row.peers) {
            peers.push_back(std::make_unique<LoopbackPeer>(kind));
            ports.push_back(peers.back()->port());
        }
        SocketTcpProbe probe;
        EXPECT_EQ(probe.answers(Loopback(), ports, kBound), row.answers);
    }
}

TEST(SocketTcpProbe, ASilentPeerStaysSilentForLongerThanTheBound)
{
    // The silent peer of the table is only a fair stand-in while the kernel keeps
    // dropping the requests for longer than a probe waits.
    LoopbackPeer silent(Peer::Silent);
    const std::uint16_t port[] = {silent.port()};
    SocketTcpProbe probe;
    EXPECT_FALSE(probe.answers(Loopback(), port, 3 * kBound));
}

} // namespace
} // namespace kolvenar
