// SPDX-License-Identifier: MIT
#include "platform/hostresolver.h"

#include <cstring>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kolvenar {

std::optional<std::uint32_t> SystemHostResolver::resolveIpv4(std::string_view host)
{
    // An embedded NUL would silently shorten the name handed to the resolver.
    if (host.empty() || host.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A string_view need not end in a NUL, which getaddrinfo needs, so the name is copied.
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type; no
    // socket is opened here.
    hints.ai_socktype = SOCK_RAW;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    std::optional<std::uint32_t> address;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in ipv4{};
            std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
            std::uint32_t value = 0;
            std::memcpy(&value, &ipv4.sin_addr.s_addr, sizeof value);
            address = value;
            // Leaves the loop rather than the function, so the list is still freed.
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

} // namespace kolvenar
