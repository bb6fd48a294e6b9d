// SPDX-License-Identifier: MIT
#include "platform/net/hostresolver.h"

#include "platform/detachedwork.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kolvenar {

// Looks up IPv4 addresses through getaddrinfo, and can put a time limit on a lookup by running it
// on a detached thread. The caller and that thread share one heap record: the thread fills it
// under the mutex and signals, while the caller waits up to the bound and then reads it. A failed
// lookup and a late one both come back as no value.
std::optional<std::uint32_t> SystemHostResolver::resolveIpv4(std::string_view host)
{
    // An embedded NUL would silently shorten the name handed to the resolver.
    if (host.empty() || host.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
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
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

BoundedHostResolver::BoundedHostResolver(std::shared_ptr<HostResolver> inner,
                                         std::chrono::milliseconds bound)
    : m_inner(std::move(inner)), m_bound(bound)
{
}

std::optional<std::uint32_t> BoundedHostResolver::resolveIpv4(std::string_view host)
{
    // Shared with the worker, which may outlive this call (and this object).
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<std::uint32_t> address;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        StartDetachedWork([lookup, inner = m_inner, name = std::string(host)] {
            const std::optional<std::uint32_t> address = inner->resolveIpv4(name);
            // Locked only once the lookup is over: wait_for must retake this mutex to return, so
            // holding it during a slow lookup would defeat the bound.
            const std::lock_guard lock(lookup->mutex);
            lookup->address = address;
            lookup->finished = true;
            lookup->done.notify_all();
        });
    } catch (const std::system_error&) {
        return m_inner->resolveIpv4(host); // no thread to spare: wait the resolver out
    }
    std::unique_lock lock(lookup->mutex);
    // The predicate covers a worker that finished before the wait began, whose signal nobody
    // heard, and wake-ups without a signal.
    if (!lookup->done.wait_for(lock, m_bound, [&] { return lookup->finished; }))
        return std::nullopt;
    return lookup->address;
}

} // namespace kolvenar
