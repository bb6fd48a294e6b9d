// SPDX-License-Identifier: MIT
#include "json/jsonhash.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kolvenar {

JsonHashKey DrawJsonHashKey() noexcept
{
    JsonHashKey key{};
    unsigned char bytes[sizeof(key)];
    std::size_t have = 0;
    while (have < sizeof(bytes)) {
        const ssize_t got = getrandom(bytes + have, sizeof(bytes) - have, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    if (have == sizeof(bytes)) {
        std::memcpy(&key, bytes, sizeof(key));
        return key;
    }
    // No random source (a sandbox without getrandom): the clock and the place of the code,
    // which address-space randomisation moves, still differ from one process to the next.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    key.k0 = now ^ 0x736f6d6570736575ull;
    key.k1 =
        reinterpret_cast<std::uintptr_t>(&DrawJsonHashKey) ^ (now << 17) ^ 0x646f72616e646f6dull;
    return key;
}

} // namespace kolvenar
