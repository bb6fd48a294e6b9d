// SPDX-License-Identifier: MIT
#include "text/keyedhash.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kolvenar {

TextHashKey::TextHashKey(std::uint64_t key0, std::uint64_t key1) noexcept : k0(key0), k1(key1)
{
    for (std::size_t i = 0; i < multipliers.size(); ++i) {
        const char16_t message = static_cast<char16_t>(i);
        multipliers[i] = keyedhash::SipHash13(&message, 1, k0, k1);
    }
}

TextHashKey DrawTextHashKey() noexcept
{
    std::uint64_t words[2];
    unsigned char bytes[sizeof(words)];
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
        std::memcpy(words, bytes, sizeof(words));
        return TextHashKey(words[0], words[1]);
    }
    // No random source (a sandbox without getrandom): the clock and the place of the code,
    // which address-space randomisation moves, still differ from one process to the next.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return TextHashKey(now ^ 0x736f6d6570736575ull,
                       reinterpret_cast<std::uintptr_t>(&DrawTextHashKey) ^ (now << 17) ^
                           0x646f72616e646f6dull);
}

} // namespace kolvenar
