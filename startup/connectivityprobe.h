// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/net/echosocket.h"
#include "platform/net/hostresolver.h"
#include "platform/messagebox.h"
#include "platform/net/socketlayer.h"
#include "platform/net/tcpprobe.h"

namespace kolvenar {

/// The IP options of an echo reply.
struct IpOptionInformation {
    std::uint8_t ttl = 0;
    std::uint8_t tos = 0;
    std::uint8_t flags = 0;
    std::uint8_t optionsSize = 0;
};

/// The caller's echo-reply record, handed in all zero. Fields the echo does not write
/// keep the caller's values; start-up reads only `status`.
struct EchoReply {
    std::uint32_t address = 0; // who answered, network byte order in memory
    std::uint32_t status = 0;  // 0 when an echo reply arrived, else an ipstatus number
    std::uint32_t roundTripTime = 0;
    std::uint16_t dataSize = 0;
    std::uint16_t reserved = 0;
    IpOptionInformation options;
    std::u16string data; // the data the reply carried, through the code page
};

/// What the echo probe talks to.
struct EchoProbeServices {
    EchoSocket& echo;
    SocketLayer& sockets;
    HostResolver& resolver;
    MessageBoxService& messages;
    const CodePage& codePage;
};

inline constexpr std::u16string_view kEchoData = u"Echo This";
inline constexpr std::chrono::milliseconds kEchoTimeout{200};
/// The longest the probe waits for its target's host name to resolve.
inline constexpr std::chrono::milliseconds kProbeResolveBound{3000};
inline constexpr std::uint16_t kSocketLayerVersion = 257; // 1.1

/// Four dot-separated decimal numbers as an IPv4 address, network byte order in memory;
/// 0 for any other text. Each part keeps its low 8 bits ("300" gives 44, "-1" gives 255).
std::uint32_t ParseDottedQuad(std::u16string_view text);

/// Like ParseDottedQuad, but tells "0.0.0.0" apart from a text that is no dotted quad.
std::optional<std::uint32_t> ReadDottedQuad(std::u16string_view text);

/// The host part of a probe target: without "scheme://", user information, port and path.
std::u16string ProbeHost(std::u16string_view target);

/// Starts the socket layer for version 1.1; a message when it does not start or does not suit.
void StartSockets(SocketLayer& sockets, MessageBoxService& messages);
/// Cleans the socket layer up; a message when that fails.
void StopSockets(SocketLayer& sockets, MessageBoxService& messages);

int LowByte(std::int16_t value);
int HighByte(std::int16_t value);

/// Sends one echo ("Echo This", 200 ms) to the target, a dotted quad or a web address
/// whose host name is resolved, and fills the caller's record. A host that cannot be
/// resolved gives BadDestination; no socket at all gives GeneralFailure. Returns the
/// address the echo went to; nothing when the target could not be resolved.
std::optional<std::uint32_t> SendEchoProbe(std::u16string_view target, EchoReply& reply,
                                           EchoProbeServices& services);

/// The ports the TCP fallback knocks at, in this order.
inline constexpr std::uint16_t kTcpProbePorts[] = {80, 443};

/// Whether the network answers: the echo probe, and where no echo can be sent or none
/// comes back, TCP connections to the target's port 80, then 443, within the echo's
/// bound; a connection or a refusal is an answer. (A user without permission for ICMP
/// sockets, or a network that filters ICMP, would otherwise always look offline.)
bool NetworkAnswers(std::u16string_view target, EchoProbeServices& services, TcpProbe& tcp);

} // namespace kolvenar
