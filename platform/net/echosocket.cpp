// SPDX-License-Identifier: MIT
#include "platform/net/echosocket.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kolvenar {

namespace {

constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestUnreachable = 3;
constexpr std::uint8_t kSourceQuench = 4;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kParameterProblem = 12;
constexpr std::size_t kIcmpHeader = 8;
// An IPv4 datagram can carry no more; the buffer also holds the IP header of a raw read.
constexpr std::size_t kReceiveBuffer = 65536 + 128;

class SocketHandle {
public:
    explicit SocketHandle(int fd) : m_fd(fd) {}
    ~SocketHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (size % 2 != 0)
        sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t ReadBig16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t StatusFromIcmp(std::uint8_t type, std::uint8_t code)
{
    switch (type) {
    case kDestUnreachable:
        switch (code) {
        case 0:  // network
        case 6:  // network unknown
        case 9:  // network prohibited
        case 11: // network for this type of service
            return ipstatus::DestNetUnreachable;
        case 2:
            return ipstatus::DestProtUnreachable;
        case 3:
            return ipstatus::DestPortUnreachable;
        case 4: // fragmentation needed
            return ipstatus::PacketTooBig;
        case 5: // source route failed
            return ipstatus::BadRoute;
        default:
            return ipstatus::DestHostUnreachable;
        }
    case kTimeExceeded:
        return code == 0 ? ipstatus::TtlExpiredTransit : ipstatus::TtlExpiredReassem;
    case kParameterProblem:
        return ipstatus::ParamProblem;
    case kSourceQuench:
        return ipstatus::SourceQuench;
    default:
        return ipstatus::GeneralFailure;
    }
}

bool IsIcmpError(std::uint8_t type)
{
    return type == kDestUnreachable || type == kTimeExceeded || type == kParameterProblem ||
           type == kSourceQuench;
}

std::uint32_t StatusFromErrno(int error)
{
    switch (error) {
    case ENETUNREACH:
    case ENETDOWN:
        return ipstatus::DestNetUnreachable;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return ipstatus::DestHostUnreachable;
    case ECONNREFUSED:
        return ipstatus::DestProtUnreachable;
    case EMSGSIZE:
        return ipstatus::PacketTooBig;
    case ENOBUFS:
    case ENOMEM:
        return ipstatus::NoResources;
    default:
        return ipstatus::GeneralFailure;
    }
}

int OpenIcmpSocket(IcmpSocketKind kind)
{
    const int type = kind == IcmpSocketKind::Datagram ? SOCK_DGRAM : SOCK_RAW;
    return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

void SetOption(int fd, int level, int name, int value)
{
    // A socket that lacks an option still carries the echo; only its reports get coarser.
    (void)::setsockopt(fd, level, name, &value, sizeof value);
}

/// Reads one queued error report of the socket into an IP status.
std::uint32_t ReadErrorReport(int fd)
{
    std::array<std::uint8_t, 512> payload{};
    alignas(cmsghdr) std::array<char, 512> control{};
    iovec io{payload.data(), payload.size()};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    if (::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0) {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err report{};
            std::memcpy(&report, CMSG_DATA(c), sizeof report);
            if (report.ee_origin == SO_EE_ORIGIN_ICMP)
                return StatusFromIcmp(report.ee_type, report.ee_code);
            return StatusFromErrno(static_cast<int>(report.ee_errno));
        }
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0)
        return StatusFromErrno(error);
    return ipstatus::GeneralFailure;
}

struct Received {
    bool ours = false;
    EchoResult result;
};

/// Looks at one datagram: our echo reply, an error report about our request, or neither.
Received Inspect(IcmpSocketKind kind, const std::uint8_t* bytes, std::size_t size, std::uint16_t id,
                 std::uint16_t sequence)
{
    Received seen;
    std::size_t offset = 0;
    if (kind == IcmpSocketKind::Raw) {
        if (size < sizeof(iphdr))
            return seen;
        offset = static_cast<std::size_t>(bytes[0] & 0x0F) * 4;
        seen.result.ttl = bytes[8];
    }
    if (offset + kIcmpHeader > size)
        return seen;
    const std::uint8_t* icmp = bytes + offset;
    const std::uint8_t type = icmp[0];
    if (type == kEchoReply) {
        // The kernel gives a datagram socket its own identifier and filters by it.
        const bool idMatches = kind == IcmpSocketKind::Datagram || ReadBig16(icmp + 4) == id;
        if (!idMatches || ReadBig16(icmp + 6) != sequence)
            return seen;
        seen.ours = true;
        seen.result.status = ipstatus::Success;
        seen.result.data.assign(reinterpret_cast<const char*>(icmp + kIcmpHeader),
                                size - offset - kIcmpHeader);
        return seen;
    }
    if (kind == IcmpSocketKind::Raw && IsIcmpError(type)) {
        // The report quotes our request's IP header and the first 8 bytes after it.
        const std::uint8_t* quoted = icmp + kIcmpHeader;
        const std::size_t quotedSize = size - offset - kIcmpHeader;
        if (quotedSize < sizeof(iphdr))
            return seen;
        const std::size_t quotedHeader = static_cast<std::size_t>(quoted[0] & 0x0F) * 4;
        if (quotedHeader + kIcmpHeader > quotedSize)
            return seen;
        const std::uint8_t* request = quoted + quotedHeader;
        if (request[0] != kEchoRequest || ReadBig16(request + 4) != id ||
            ReadBig16(request + 6) != sequence)
            return seen;
        seen.ours = true;
        seen.result.status = StatusFromIcmp(type, icmp[1]);
    }
    return seen;
}

std::uint8_t TtlFromControl(msghdr& message)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            return static_cast<std::uint8_t>(ttl);
        }
    }
    return 0;
}

} // namespace

IcmpEchoSocket::IcmpEchoSocket(std::vector<IcmpSocketKind> kinds) : m_kinds(std::move(kinds)) {}

EchoResult IcmpEchoSocket::send(std::uint32_t address, std::string_view data,
                                std::chrono::milliseconds timeout)
{
    EchoResult failed;
    int fd = -1;
    IcmpSocketKind kind = IcmpSocketKind::Datagram;
    for (IcmpSocketKind candidate : m_kinds) {
        fd = OpenIcmpSocket(candidate);
        if (fd >= 0) {
            kind = candidate;
            break;
        }
    }
    if (fd < 0)
        return failed;
    const SocketHandle socket(fd);

    if (kind == IcmpSocketKind::Datagram) {
        SetOption(fd, SOL_IP, IP_RECVERR, 1);
        SetOption(fd, SOL_IP, IP_RECVTTL, 1);
    } else {
        icmp_filter filter{};
        filter.data = ~((1U << kEchoReply) | (1U << kDestUnreachable) | (1U << kSourceQuench) |
                        (1U << kTimeExceeded) | (1U << kParameterProblem));
        (void)::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    }

    // A raw socket sees every echo reply of the host, so its identifier must tell ours apart.
    const auto id = static_cast<std::uint16_t>(std::random_device{}());
    const std::uint16_t sequence = ++m_sequence;
    std::vector<std::uint8_t> packet(kIcmpHeader + data.size());
    packet[0] = kEchoRequest;
    packet[4] = static_cast<std::uint8_t>(id >> 8);
    packet[5] = static_cast<std::uint8_t>(id);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    if (!data.empty())
        std::memcpy(packet.data() + kIcmpHeader, data.data(), data.size());
    const std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    std::memcpy(&destination.sin_addr.s_addr, &address, sizeof address);

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::max(timeout, std::chrono::milliseconds(0));
    if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&destination),
                 sizeof destination) < 0) {
        failed.status = StatusFromErrno(errno);
        return failed;
    }

    std::vector<std::uint8_t> buffer(kReceiveBuffer);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            break;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(
            &waiting, 1, static_cast<int>(std::min<long long>(left.count(), 24LL * 3600 * 1000)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            failed.status = StatusFromErrno(errno);
            return failed;
        }
        if (ready == 0) {
            if (left.count() == 0)
                break;
            continue;
        }
        if (waiting.revents & POLLERR) {
            failed.status = ReadErrorReport(fd);
            return failed;
        }

        sockaddr_in from{};
        alignas(cmsghdr) std::array<char, 256> control{};
        iovec io{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        const ssize_t size = ::recvmsg(fd, &message, MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            failed.status = StatusFromErrno(errno);
            return failed;
        }
        Received seen = Inspect(kind, buffer.data(), static_cast<std::size_t>(size), id, sequence);
        if (!seen.ours)
            continue;
        std::memcpy(&seen.result.replyAddress, &from.sin_addr.s_addr, sizeof address);
        if (kind == IcmpSocketKind::Datagram)
            seen.result.ttl = TtlFromControl(message);
        seen.result.roundTripMs =
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
        return seen.result;
    }
    failed.status = ipstatus::ReqTimedOut;
    return failed;
}

} // namespace kolvenar
