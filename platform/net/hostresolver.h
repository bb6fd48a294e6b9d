// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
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

/// Gives another resolver at most `bound` to answer; a slower answer counts as none. The
/// other resolver works on a thread of its own, which finishes on its own time.
class BoundedHostResolver final : public HostResolver {
public:
    BoundedHostResolver(std::shared_ptr<HostResolver> inner, std::chrono::milliseconds bound);
    std::optional<std::uint32_t> resolveIpv4(std::string_view host) override;

private:
    std::shared_ptr<HostResolver> m_inner;
    std::chrono::milliseconds m_bound;
};

} // namespace kolvenar
