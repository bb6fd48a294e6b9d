// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace kolvenar {

/// Asks whether a host answers on TCP: a connection, or a refusal, both mean packets
/// reach it and come back. Used where no ICMP echo can be sent or none comes back.
class TcpProbe {
public:
    virtual ~TcpProbe() = default;
    /// `address` is an IPv4 address in network byte order in memory. True as soon as one
    /// of the ports connects or refuses; false when every port stays silent, or fails
    /// otherwise (no route, unreachable), within `bound`.
    virtual bool answers(std::uint32_t address, std::span<const std::uint16_t> ports,
                         std::chrono::milliseconds bound) = 0;
};

/// Non-blocking connections, opened in the order of the ports and all waited for
/// together, so one silent port does not use up the bound of the next.
class SocketTcpProbe final : public TcpProbe {
public:
    bool answers(std::uint32_t address, std::span<const std::uint16_t> ports,
                 std::chrono::milliseconds bound) override;
};

} // namespace kolvenar
