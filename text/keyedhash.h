// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kolvenar {

/// The key of the Dictionary key hash: drawn once per process from the system's random source,
/// so that nobody can build a text whose keys all land in one slot of the index.
struct TextHashKey {
    /// Keys up to this many code units take the multilinear hash, longer ones SipHash.
    static constexpr std::size_t kShortKey = 32;

    TextHashKey(std::uint64_t key0, std::uint64_t key1) noexcept;

    std::uint64_t k0;
    std::uint64_t k1;
    /// The multipliers of the short-key hash, drawn from k0 and k1 with SipHash: a constant, the
    /// length, then one per pair of code units.
    std::array<std::uint64_t, 2 + kShortKey / 2> multipliers;
};

/// A new key from the system's random source.
TextHashKey DrawTextHashKey() noexcept;

/// The process's key, drawn on first use.
inline const TextHashKey& ProcessTextHashKey() noexcept
{
    static const TextHashKey key = DrawTextHashKey();
    return key;
}

namespace keyedhash {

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

    static SipState Keyed(std::uint64_t k0, std::uint64_t k1) noexcept
    {
        return {k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                k1 ^ 0x7465646279746573ull};
    }

    /// Takes the last word (the length in its top byte) and gives the hash: three final rounds.
    std::uint64_t finish(std::uint64_t last) noexcept
    {
        compress(last);
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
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

/// SipHash-1-3 of @p size code units (as little-endian bytes) under the key (k0, k1).
inline std::uint64_t SipHash13(const char16_t* units, std::size_t size, std::uint64_t k0,
                               std::uint64_t k1) noexcept
{
    SipState s = SipState::Keyed(k0, k1);
    std::size_t left = size;
    const std::uint64_t byteCount = std::uint64_t(left) * 2;
    while (left >= 4) {
        s.compress(Word(units));
        units += 4;
        left -= 4;
    }
    std::uint64_t last = byteCount << 56;
    for (std::size_t i = 0; i < left; ++i)
        last |= std::uint64_t(units[i]) << (16 * i);
    return s.finish(last);
}

/// SipHash-1-3 of @p size bytes under the key (k0, k1).
inline std::uint64_t SipHash13(const unsigned char* bytes, std::size_t size, std::uint64_t k0,
                               std::uint64_t k1) noexcept
{
    SipState s = SipState::Keyed(k0, k1);
    std::size_t left = size;
    while (left >= 8) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i)
            word |= std::uint64_t(bytes[i]) << (8 * i);
        s.compress(word);
        bytes += 8;
        left -= 8;
    }
    std::uint64_t last = std::uint64_t(size) << 56;
    for (std::size_t i = 0; i < left; ++i)
        last |= std::uint64_t(bytes[i]) << (8 * i);
    return s.finish(last);
}

/// Four bytes from @p bytes (fewer when @p size says so), little-endian, as a number.
inline std::uint64_t Chunk(const unsigned char* bytes, std::size_t size) noexcept
{
    std::uint64_t chunk = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i)
        chunk |= std::uint64_t(bytes[i]) << (8 * i);
    return chunk;
}

} // namespace keyedhash

/// The Dictionary key hash under @p hashKey, 32 bits.
///
/// Short keys, most keys of real documents, take a multilinear hash: the constant multiplier,
/// plus the length times the next, plus each pair of code units (a 32-bit number) times one of
/// its own, modulo 2^64, of which the top 32 bits are the hash. With random multipliers, that
/// family is strongly universal: two different keys (the length counts, so "a" and "a" followed
/// by U+0000 differ) collide with probability 2^-32 whatever they are, so no text collides under
/// every key, as texts do under the plain multiply-xorshift mixes. Longer keys take keyed
/// SipHash-1-3, folded to 32 bits.
inline std::uint32_t HashTextKey(std::u16string_view key, const TextHashKey& hashKey) noexcept
{
    const char16_t* units = key.data();
    const std::size_t size = key.size();
    if (size <= TextHashKey::kShortKey) {
        const std::uint64_t* multiplier = hashKey.multipliers.data();
        std::uint64_t sum = multiplier[0] + multiplier[1] * size;
        multiplier += 2;
        std::size_t i = 0;
        // Four units are two pairs: the low and the high half of their little-endian word.
        for (; i + 4 <= size; i += 4, multiplier += 2) {
            const std::uint64_t word = keyedhash::Word(units + i);
            sum += multiplier[0] * (word & 0xffffffffu) + multiplier[1] * (word >> 32);
        }
        if (i + 2 <= size) {
            sum += *multiplier * (std::uint64_t(units[i]) | std::uint64_t(units[i + 1]) << 16);
            i += 2;
            ++multiplier;
        }
        if (i < size)
            sum += *multiplier * std::uint64_t(units[i]);
        return static_cast<std::uint32_t>(sum >> 32);
    }
    const std::uint64_t hash = keyedhash::SipHash13(units, size, hashKey.k0, hashKey.k1);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

/// HashTextKey of bytes rather than code units: the same multilinear hash, each four bytes (a
/// pair of units' worth) one term, for keys up to 2 * kShortKey bytes; longer ones SipHash-1-3.
/// For texts kept as their UTF-8, so they are hashed without being widened.
inline std::uint32_t HashBytesKey(std::string_view key, const TextHashKey& hashKey) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t size = key.size();
    if (size <= 2 * TextHashKey::kShortKey) {
        const std::uint64_t* multiplier = hashKey.multipliers.data();
        std::uint64_t sum = multiplier[0] + multiplier[1] * size;
        multiplier += 2;
        std::size_t i = 0;
        for (; i + 4 <= size; i += 4, ++multiplier) {
            std::uint32_t chunk;
            std::memcpy(&chunk, bytes + i, 4); // host order: any fixed order of the four serves
            sum += *multiplier * std::uint64_t(chunk);
        }
        if (i < size)
            sum += *multiplier * keyedhash::Chunk(bytes + i, size - i);
        return static_cast<std::uint32_t>(sum >> 32);
    }
    const std::uint64_t hash = keyedhash::SipHash13(bytes, size, hashKey.k0, hashKey.k1);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

inline std::uint32_t HashBytesKey(std::string_view key) noexcept
{
    return HashBytesKey(key, ProcessTextHashKey());
}

/// Hash of a Dictionary key under the process's key, shared by the reader that builds the index
/// and the lookup.
inline std::uint32_t HashTextKey(std::u16string_view key) noexcept
{
    return HashTextKey(key, ProcessTextHashKey());
}

} // namespace kolvenar
