// SPDX-License-Identifier: MIT
#include "startup/connectivityprobe.h"

#include <array>
#include <cstring>

namespace kolvenar {

namespace {

constexpr std::size_t kReplyDataArea = 250;

std::u16string Decimal(long long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

/// A decimal whole number, spaces around it and a leading minus allowed, as its low 8 bits.
std::optional<std::uint8_t> LowBitsOfDecimal(std::u16string_view part)
{
    while (!part.empty() && part.front() == u' ')
        part.remove_prefix(1);
    while (!part.empty() && part.back() == u' ')
        part.remove_suffix(1);
    // One minus directly before the digits is accepted; "--5", "- 5" and "+5" fail at the digit
    // check.
    bool negative = false;
    if (!part.empty() && part.front() == u'-') {
        negative = true;
        part.remove_prefix(1);
    }
    // Catches an empty part, one of spaces only and a lone minus.
    if (part.empty())
        return std::nullopt;
    // Reducing modulo 256 at every digit keeps any length of number exact in its low bits.
    unsigned low = 0;
    for (char16_t c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // "300" runs through 3, 30 and 300 % 256 = 44.
        low = (low * 10 + static_cast<unsigned>(c - u'0')) % 256;
    }
    // "-1" gives 256 - 1 = 255. The second modulo turns the 256 of "-0" back into 0.
    if (negative)
        low = (256 - low) % 256;
    return static_cast<std::uint8_t>(low);
}

Message SocketWarning(std::u16string text)
{
    Message message;
    message.text = std::move(text);
    message.icon = MessageIcon::Exclamation;
    return message;
}

} // namespace

// Cuts one part off the front per round. When no dot is left, `dot` is npos, the cut takes the
// whole rest and the loop ends after it.
std::optional<std::uint32_t> ReadDottedQuad(std::u16string_view text)
{
    std::array<std::uint8_t, 4> bytes{};
    std::size_t count = 0;
    for (;;) {
        const std::size_t dot = text.find(u'.');
        // Checked before the part is stored, so a fifth part cannot write past the array. A
        // trailing dot, as in "1.2.3.4.", is refused here too.
        if (count == bytes.size())
            return std::nullopt; // more than four numbers
        const auto part = LowBitsOfDecimal(text.substr(0, dot));
        if (!part)
            return std::nullopt;
        bytes[count++] = *part;
        if (dot == std::u16string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    // Too few parts, as in "1.2.3", end up here with a count of 3.
    if (count != bytes.size())
        return std::nullopt;
    std::uint32_t address = 0;
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

std::uint32_t ParseDottedQuad(std::u16string_view text)
{
    return ReadDottedQuad(text).value_or(0);
}

std::u16string ProbeHost(std::u16string_view target)
{
    if (const std::size_t scheme = target.find(u"://"); scheme != std::u16string_view::npos)
        target.remove_prefix(scheme + 3);
    target = target.substr(0, target.find_first_of(u"/?#"));
    if (const std::size_t at = target.rfind(u'@'); at != std::u16string_view::npos)
        target.remove_prefix(at + 1);
    target = target.substr(0, target.find(u':'));
    return std::u16string(target);
}

int LowByte(std::int16_t value)
{
    return value & 255;
}

int HighByte(std::int16_t value)
{
    return (value / 256) & 255;
}

// Shows at most one message, since each of the first two failures returns. The caller gets no
// result and goes on either way.
void StartSockets(SocketLayer& sockets, MessageBoxService& messages)
{
    SocketLayerData data;
    if (sockets.startup(kSocketLayerVersion, data) != 0) {
        Message message;
        message.text = u"Windows Sockets for 32 bit Windows environments is not successfully "
                       u"responding.";
        messages.show(message);
        return;
    }
    // The major number is in the low byte and the minor in the high one: 257 is 1 + 1 * 256,
    // version 1.1.
    const auto version = static_cast<std::int16_t>(data.version);
    const int major = LowByte(version);
    const int minor = HighByte(version);
    // Refuses 1.0 and everything below, while 1.1 and 2.0 pass.
    if (major < 1 || (major == 1 && minor < 1)) {
        messages.show(SocketWarning(u"Windows Sockets Version " + Decimal(major) + u"." +
                                    Decimal(minor) +
                                    u" is not supported by Windows Sockets for 32 bit Windows "
                                    u"environments."));
        return;
    }
    if (data.maxSockets < 1)
        messages.show(
            SocketWarning(u"This application requires a minimum of 1 supported sockets."));
}

void StopSockets(SocketLayer& sockets, MessageBoxService& messages)
{
    if (const int error = sockets.cleanup(); error != 0)
        messages.show(
            SocketWarning(u"Windows Sockets error " + Decimal(error) + u" occurred in Cleanup."));
}

// Has no early return, so StopSockets runs on every path. Name lookup and echo both lie between
// starting and stopping the socket layer.
std::optional<std::uint32_t> SendEchoProbe(std::u16string_view target, EchoReply& reply,
                                           EchoProbeServices& services)
{
    const std::string data = services.codePage.toBytes(kEchoData);
    const std::u16string host = ProbeHost(target);
    std::optional<std::uint32_t> destination = ReadDottedQuad(host);
    StartSockets(services.sockets, services.messages);
    // A web address names a host; the echo goes to where that name points.
    if (!destination && !host.empty())
        destination = services.resolver.resolveIpv4(services.codePage.toBytes(host));
    // Also reached for an empty host, which is never handed to the resolver.
    if (!destination) {
        reply.status = ipstatus::BadDestination;
    } else {
        const EchoResult result = services.echo.send(*destination, data, kEchoTimeout);
        reply.status = result.status;
        // Without a reply only `status` changes; the other fields keep what the caller put there.
        if (result.replied()) {
            // The cut to 250 bytes also makes the size fit its 16-bit field. That size counts
            // bytes, which can differ from the length of the decoded `data`.
            const std::string_view echoed = std::string_view(result.data).substr(0, kReplyDataArea);
            reply.address = result.replyAddress;
            reply.roundTripTime = result.roundTripMs;
            reply.dataSize = static_cast<std::uint16_t>(echoed.size());
            reply.options.ttl = result.ttl;
            reply.data = services.codePage.toText(echoed);
        }
    }
    StopSockets(services.sockets, services.messages);
    return destination;
}

bool NetworkAnswers(std::u16string_view target, EchoProbeServices& services, TcpProbe& tcp)
{
    EchoReply reply;
    const std::optional<std::uint32_t> destination = SendEchoProbe(target, reply, services);
    if (reply.status == ipstatus::Success)
        return true;
    // 0.0.0.0 means this machine to a TCP connection: its answer says nothing about the
    // network.
    if (!destination || *destination == 0)
        return false;
    // Uses the address the echo went to, so the name is not looked up again.
    return tcp.answers(*destination, kTcpProbePorts, kEchoTimeout);
}

} // namespace kolvenar
