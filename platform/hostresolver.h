// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kolvenar {

/// Turns a host name into an IPv4 address.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    /// The first IPv4 address of the host, in network byte order in memory; nothing when
    /// the name cannot be resolved.
    virtual std::optional<std::uint32_t> resolveIpv4(std::string_view host) = 0;
};

/// The system's resolver (getaddrinfo: the hosts file, then DNS as configured).
class SystemHostResolver final : public HostResolver {
public:
    std::optional<std::uint32_t> resolveIpv4(std::string_view host) override;
};

} // namespace kolvenar
