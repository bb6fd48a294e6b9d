// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace kolvenar {

/// The key of the Dictionary key hash: drawn once per process from the system's random source,
/// so that nobody can build a text whose keys all land in one slot of the index.
struct JsonHashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

/// A new key from the system's random source.
JsonHashKey DrawJsonHashKey() noexcept;

/// The process's key, drawn on first use.
inline const JsonHashKey& ProcessJsonHashKey() noexcept
{
    static const JsonHashKey key = DrawJsonHashKey();
    return key;
}

namespace jsonhash {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() noexcept
    {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t word) noexcept
    {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// Four code units as the eight little-endian bytes SipHash reads.
inline std::uint64_t Word(const char16_t* units) noexcept
{
    return std::uint64_t(units[0]) | std::uint64_t(units[1]) << 16 | std::uint64_t(units[2]) << 32 |
           std::uint64_t(units[3]) << 48;
}

} // namespace jsonhash

/// SipHash-1-3 of the key's code units (little-endian bytes) under @p hashKey, folded to 32 bits.
/// Keyed SipHash has no seed-independent collisions, unlike the plain multiply-xorshift mixes.
inline std::uint32_t HashJsonKey(std::u16string_view key, const JsonHashKey& hashKey) noexcept
{
    jsonhash::SipState s{hashKey.k0 ^ 0x736f6d6570736575ull, hashKey.k1 ^ 0x646f72616e646f6dull,
                         hashKey.k0 ^ 0x6c7967656e657261ull, hashKey.k1 ^ 0x7465646279746573ull};
    const char16_t* units = key.data();
    std::size_t left = key.size();
    const std::uint64_t byteCount = std::uint64_t(left) * 2;
    while (left >= 4) {
        s.compress(jsonhash::Word(units));
        units += 4;
        left -= 4;
    }
    std::uint64_t last = byteCount << 56;
    for (std::size_t i = 0; i < left; ++i)
        last |= std::uint64_t(units[i]) << (16 * i);
    s.compress(last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    const std::uint64_t hash = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

/// Hash of a Dictionary key under the process's key, shared by the reader that builds the index
/// and the lookup.
inline std::uint32_t HashJsonKey(std::u16string_view key) noexcept
{
    return HashJsonKey(key, ProcessJsonHashKey());
}

} // namespace kolvenar
