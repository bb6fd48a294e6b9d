// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// The IP status numbers of the classic ICMP echo service; 0 means an echo reply arrived.
namespace ipstatus {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t BufTooSmall = 11001;
inline constexpr std::uint32_t DestNetUnreachable = 11002;
inline constexpr std::uint32_t DestHostUnreachable = 11003;
inline constexpr std::uint32_t DestProtUnreachable = 11004;
inline constexpr std::uint32_t DestPortUnreachable = 11005;
inline constexpr std::uint32_t NoResources = 11006;
inline constexpr std::uint32_t BadOption = 11007;
inline constexpr std::uint32_t HwError = 11008;
inline constexpr std::uint32_t PacketTooBig = 11009;
inline constexpr std::uint32_t ReqTimedOut = 11010;
inline constexpr std::uint32_t BadReq = 11011;
inline constexpr std::uint32_t BadRoute = 11012;
inline constexpr std::uint32_t TtlExpiredTransit = 11013;
inline constexpr std::uint32_t TtlExpiredReassem = 11014;
inline constexpr std::uint32_t ParamProblem = 11015;
inline constexpr std::uint32_t SourceQuench = 11016;
inline constexpr std::uint32_t OptionTooBig = 11017;
inline constexpr std::uint32_t BadDestination = 11018;
inline constexpr std::uint32_t GeneralFailure = 11050;
} // namespace ipstatus

/// The outcome of one echo request.
struct EchoResult {
    std::uint32_t status = ipstatus::GeneralFailure;
    std::uint32_t replyAddress = 0; // who answered, network byte order in memory
    std::uint32_t roundTripMs = 0;
    std::uint8_t ttl = 0; // of the reply, when the socket reports it
    std::string data;     // the data the reply carried

    bool replied() const { return status == ipstatus::Success; }
};

/// Sends ICMP echo requests. send() blocks until the reply, an error report or the
/// time-out, whichever comes first.
class EchoSocket {
public:
    virtual ~EchoSocket() = default;
    /// `address` is an IPv4 address in network byte order in memory.
    virtual EchoResult send(std::uint32_t address, std::string_view data,
                            std::chrono::milliseconds timeout) = 0;
};

/// The kinds of Linux socket that can carry an echo.
enum class IcmpSocketKind {
    Datagram, // SOCK_DGRAM/IPPROTO_ICMP: unprivileged, within net.ipv4.ping_group_range
    Raw,      // SOCK_RAW/IPPROTO_ICMP: needs CAP_NET_RAW
};

/// The Linux echo: one socket per request, of the first kind in the list that opens.
/// When none opens the status is GeneralFailure.
class IcmpEchoSocket final : public EchoSocket {
public:
    explicit IcmpEchoSocket(std::vector<IcmpSocketKind> kinds = {IcmpSocketKind::Datagram,
                                                                 IcmpSocketKind::Raw});
    EchoResult send(std::uint32_t address, std::string_view data,
                    std::chrono::milliseconds timeout) override;

private:
    std::vector<IcmpSocketKind> m_kinds;
    std::uint16_t m_sequence = 0;
};

} // namespace kolvenar
