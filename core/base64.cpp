// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include "platform/codepage.h"
#include "text/asciitext.h"

#include "text/simd/simd.h"
#include <array>
#if KOLVENAR_SIMD_X86
#include <immintrin.h> // SSSE3 and AVX2, each used where the processor has it
#endif
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kolvenar {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Symbol values by byte. Searching the alphabet gives position + 1, or 0 when absent;
/// (that - 1) AND 63 is the value, which makes every absent symbol 63.
constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(63);
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}();

/// Two symbols for each 12-bit value, packed as they lie in memory: symbol pairs halve
/// the table lookups of the encoder.
template <typename Out, typename Packed> constexpr std::array<Packed, 4096> MakePairs()
{
    std::array<Packed, 4096> pairs{};
    for (size_t v = 0; v < 4096; ++v) {
        const auto first = static_cast<Packed>(static_cast<Out>(kAlphabet[v >> 6]));
        const auto second = static_cast<Packed>(static_cast<Out>(kAlphabet[v & 63]));
        constexpr int shift = 8 * sizeof(Out);
        pairs[v] = std::endian::native == std::endian::little
                       ? static_cast<Packed>(first | second << shift)
                       : static_cast<Packed>(first << shift | second);
    }
    return pairs;
}

template <typename Out> struct PairTable;
template <> struct PairTable<char> {
    static constexpr std::array<std::uint16_t, 4096> kPairs = MakePairs<char, std::uint16_t>();
};
template <> struct PairTable<char16_t> {
    static constexpr std::array<std::uint32_t, 4096> kPairs = MakePairs<char16_t, std::uint32_t>();
};

/// Encodes whole groups and the padded tail. `Unit` is a byte or an ASCII UTF-16 unit.
template <typename Unit, typename Out>
void EncodeInto(const Unit* __restrict in, size_t size, Out* __restrict out)
{
    const auto byte = [](Unit u) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(u));
    };
    const auto& pairs = PairTable<Out>::kPairs;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = byte(in[i]) << 16 | byte(in[i + 1]) << 8 | byte(in[i + 2]);
        const auto high = pairs[v >> 12];
        const auto low = pairs[v & 0xFFF];
        std::memcpy(out, &high, sizeof high);
        std::memcpy(out + 2, &low, sizeof low);
        out += 4;
    }
    const size_t rest = size - i;
    if (rest == 0)
        return;
    const std::uint32_t v = byte(in[i]) << 16 | (rest == 2 ? byte(in[i + 1]) << 8 : 0);
    out[0] = static_cast<Out>(kAlphabet[v >> 18]);
    out[1] = static_cast<Out>(kAlphabet[(v >> 12) & 63]);
    out[2] = static_cast<Out>(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out[3] = static_cast<Out>('=');
}

size_t EncodedSize(size_t size)
{
    return (size + 2) / 3 * 4;
}

/// Decodes the `n` data symbols in front of the first "=" into floor(3n/4) bytes, as
/// chars, or as UTF-16 units one byte each (then `highBits` collects the bytes' top bits
/// so the caller knows whether they were all ASCII). `Unit` is a byte, or a UTF-16 unit
/// below 0x80.
#if KOLVENAR_SIMD_X86
#define KOLVENAR_BASE64_SSSE3 1
/// The values of 16 symbol bytes with SSSE3's byte shuffles: two nibble tables say which
/// bytes are symbols and a third what to add to each; anything else counts 63.
__attribute__((target("ssse3"))) inline __m128i SymbolValuesSsse3(__m128i c)
{
    const __m128i lowTable = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i highTable = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i shiftTable =
        _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i mask = _mm_set1_epi8(0x2F);
    const __m128i highNibbles = _mm_and_si128(_mm_srli_epi32(c, 4), mask);
    const __m128i low = _mm_shuffle_epi8(lowTable, _mm_and_si128(c, mask));
    const __m128i high = _mm_shuffle_epi8(highTable, highNibbles);
    const __m128i invalid =
        _mm_cmpgt_epi8(_mm_and_si128(low, high), _mm_setzero_si128()); // bytes from 0x80 too
    const __m128i slash = _mm_cmpeq_epi8(c, mask);
    const __m128i values =
        _mm_add_epi8(c, _mm_shuffle_epi8(shiftTable, _mm_add_epi8(slash, highNibbles)));
    return _mm_or_si128(_mm_andnot_si128(invalid, values),
                        _mm_and_si128(invalid, _mm_set1_epi8(63)));
}

/// Sixteen symbols a step with SSSE3, as the SSE2 loop in DecodeTo; gives the symbols
/// done, moves `dst` on and ORs the bytes written into `high`.
template <typename Out, typename Unit>
__attribute__((target("ssse3"))) size_t DecodeBlocksSsse3(const Unit* __restrict in, size_t n,
                                                          Out* __restrict& dstOut, __m128i& highOut)
{
    // Local copies: a byte stored through `dst` might alias the referenced pointer and
    // vector, which would make every step reload and store them.
    Out* __restrict dst = dstOut;
    __m128i high = highOut;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i c;
        if constexpr (sizeof(Unit) == 2)
            c = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8)));
        else
            c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i v = SymbolValuesSsse3(c);
        const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
        const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(
            groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        high = _mm_or_si128(high, bytes);
        if constexpr (sizeof(Out) == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
            const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
            std::memcpy(dst + 8, &last, 4);
        } else {
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
        }
        dst += 12;
    }
    dstOut = dst;
    highOut = high;
    return i;
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

/// The SSSE3 steps on 32 symbol bytes at once (each half of the AVX2 registers is one SSSE3
/// step), giving 24 bytes; gives the symbols done, moves `dstOut` on and ORs the bytes into
/// `highOut`.
__attribute__((target("avx2"))) size_t DecodeBlocksAvx2(const char* __restrict in, size_t n,
                                                        char* __restrict& dstOut, __m128i& highOut)
{
    // The SSSE3 tables in both halves.
    const __m256i lowTable =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                  0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A));
    const __m256i highTable =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                                  0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10));
    const __m256i shiftTable = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m256i order = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    const __m256i mask = _mm256_set1_epi8(0x2F);
    char* __restrict dst = dstOut; // locals, as in the SSSE3 loop
    __m256i high = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi32(c, 4), mask);
        const __m256i low = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(c, mask));
        const __m256i hi = _mm256_shuffle_epi8(highTable, highNibbles);
        const __m256i invalid =
            _mm256_cmpgt_epi8(_mm256_and_si256(low, hi), _mm256_setzero_si256());
        const __m256i slash = _mm256_cmpeq_epi8(c, mask);
        const __m256i values = _mm256_add_epi8(
            c, _mm256_shuffle_epi8(shiftTable, _mm256_add_epi8(slash, highNibbles)));
        const __m256i v = _mm256_or_si256(_mm256_andnot_si256(invalid, values),
                                          _mm256_and_si256(invalid, _mm256_set1_epi8(63)));
        const __m256i pairs = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        // Twelve bytes in each half, then the two twelves side by side (the rest zero).
        const __m256i bytes = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(groups, order), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
        high = _mm256_or_si256(high, bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(bytes, 1));
        dst += 24;
    }
    dstOut = dst;
    highOut = _mm_or_si128(
        highOut, _mm_or_si128(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)));
    return i;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

/// `dst` has room for floor(3n/4) + 1 units: each group stores four units and moves on
/// by three.
template <typename Out, typename Unit>
void DecodeTo(const Unit* __restrict in, size_t n, Out* __restrict dst,
              std::uint32_t* highBits = nullptr)
{
    const auto value = [](Unit u) -> std::uint32_t {
        return kValues[static_cast<std::uint8_t>(u)];
    };
    std::uint32_t bits = 0;
    size_t i = 0;
#if defined(KOLVENAR_BASE64_SSSE3)
    // Sixteen symbols a step where the processor has SSSE3 (every x86-64 of this century);
    // the plain loop below does the rest, and everything elsewhere.
    if (HasSsse3()) {
        __m128i high = _mm_setzero_si128();
        // Lines of links are bytes: 32 of them a step where the processor has AVX2 too.
        if constexpr (sizeof(Unit) == 1 && sizeof(Out) == 1)
            if (HasAvx2())
                i = DecodeBlocksAvx2(in, n, dst, high);
        i += DecodeBlocksSsse3(in + i, n - i, dst, high);
        if (_mm_movemask_epi8(high) != 0)
            bits |= 0x80; // a byte from 0x80 on
    }
#endif
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t v =
            value(in[i]) << 18 | value(in[i + 1]) << 12 | value(in[i + 2]) << 6 | value(in[i + 3]);
        bits |= v;
        if constexpr (sizeof(Out) == 1 && std::endian::native == std::endian::little) {
            const std::uint32_t bytes = __builtin_bswap32(v << 8);
            std::memcpy(dst, &bytes, 4);
        } else if constexpr (sizeof(Out) == 2 && std::endian::native == std::endian::little) {
            const std::uint64_t units = std::uint64_t{v >> 16} |
                                        std::uint64_t{(v >> 8) & 0xFF} << 16 |
                                        std::uint64_t{v & 0xFF} << 32;
            std::memcpy(dst, &units, 8);
        } else {
            dst[0] = static_cast<Out>(static_cast<unsigned char>(v >> 16));
            dst[1] = static_cast<Out>(static_cast<unsigned char>(v >> 8));
            dst[2] = static_cast<Out>(static_cast<unsigned char>(v));
        }
        dst += 3;
    }
    // A partial group: symbols at or after n only reach bytes the output length drops,
    // so they count as 0 here.
    const size_t rest = n - i;
    if (rest >= 2) {
        std::uint32_t v = value(in[i]) << 18 | value(in[i + 1]) << 12;
        if (rest == 3)
            v |= value(in[i + 2]) << 6;
        bits |= v & (rest == 3 ? 0xFFFF00 : 0xFF0000);
        dst[0] = static_cast<Out>(static_cast<unsigned char>(v >> 16));
        if (rest == 3)
            dst[1] = static_cast<Out>(static_cast<unsigned char>(v >> 8));
    }
    if (highBits)
        *highBits = bits & 0x808080;
}

template <typename String, typename Unit>
String DecodeData(const Unit* __restrict in, size_t n, std::uint32_t* highBits = nullptr)
{
    const size_t size = n * 3 / 4;
    String out(size + 1, typename String::value_type{});
    DecodeTo(in, n, out.data(), highBits);
    out.resize(size);
    return out;
}

/// The position of the first "=", or the size. memchr finds the byte 0x3D fast; in
/// UTF-16 it must also be the low byte of a unit whose high byte is 0.
size_t FindEquals(std::string_view bytes)
{
    if (bytes.empty())
        return 0; // memchr takes no null pointer, not even for nothing
    const void* hit = std::memchr(bytes.data(), '=', bytes.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
}

size_t FindEquals(std::u16string_view text)
{
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const size_t size = text.size() * 2;
    constexpr size_t low = std::endian::native == std::endian::little ? 0 : 1;
    for (size_t from = 0; from < size;) {
        const void* hit = std::memchr(bytes + from, '=', size - from);
        if (!hit)
            break;
        const auto at = static_cast<size_t>(static_cast<const char*>(hit) - bytes);
        if (at % 2 == low && text[at / 2] == u'=')
            return at / 2;
        from = at + 1;
    }
    return text.size();
}

/// The length of the data (the symbols before the first "="), and whether all of it is
/// ASCII.
std::pair<size_t, bool> ScanData(std::string_view symbols)
{
    const size_t n = FindEquals(symbols);
    return {n, IsAscii(symbols.substr(0, n))};
}

std::pair<size_t, bool> ScanData(std::u16string_view symbols)
{
#if KOLVENAR_SIMD_SSE2
    // One pass for both: links are long runs of symbols with the "=" near the end.
    const char16_t* p = symbols.data();
    const size_t size = symbols.size();
    __m128i bits = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int equals = _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16('=')));
        if (equals != 0) {
            const size_t n =
                i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(equals))) / 2;
            alignas(16) std::uint16_t lanes[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bits);
            std::uint16_t seen = 0;
            for (std::uint16_t lane : lanes)
                seen |= lane;
            return {n, seen < 0x80 && IsAscii(symbols.substr(i, n - i))};
        }
        bits = _mm_or_si128(bits, units);
    }
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bits);
    std::uint16_t seen = 0;
    for (std::uint16_t lane : lanes)
        seen |= lane;
    const size_t n = i + FindEquals(symbols.substr(i));
    return {n, seen < 0x80 && IsAscii(symbols.substr(i, n - i))};
#else
    const size_t n = FindEquals(symbols);
    return {n, IsAscii(symbols.substr(0, n))};
#endif
}

} // namespace

void AppendBase64OfBytes(std::string_view bytes, std::u16string& out)
{
    const size_t start = out.size();
    out.resize(start + EncodedSize(bytes.size()));
    EncodeInto(bytes.data(), bytes.size(), out.data() + start);
}

void AppendBase64OfBytes(std::string_view bytes, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + EncodedSize(bytes.size()));
    EncodeInto(bytes.data(), bytes.size(), out.data() + start);
}

std::string Base64EncodeBytes(std::string_view bytes)
{
    std::string out(EncodedSize(bytes.size()), '\0');
    EncodeInto(bytes.data(), bytes.size(), out.data());
    return out;
}

std::string Base64DecodeBytes(std::string_view symbols)
{
    return DecodeData<std::string>(symbols.data(), ScanData(symbols).first);
}

DecodedBytes AppendBase64Decoded(std::string_view symbols, std::string& out)
{
    const auto [n, ascii] = ScanData(symbols);
    if (!ascii)
        return DecodedBytes::SymbolsBeyondAscii;
    return AppendBase64DecodedData(symbols.substr(0, n), out);
}

DecodedBytes AppendBase64DecodedData(std::string_view data, std::string& out)
{
    const size_t n = data.size();
    const char* symbols = data.data();
    const size_t start = out.size();
    const size_t size = n * 3 / 4;
    out.resize(start + size + 1);
    std::uint32_t highBits = 0;
    DecodeTo(symbols, n, out.data() + start, &highBits);
    out.resize(start + size);
    return highBits == 0 ? DecodedBytes::Ascii : DecodedBytes::BeyondAscii;
}

std::string Base64DecodeText(std::u16string_view text, const CodePage& codePage)
{
    // Only the data in front of the first "=" matters. When it is ASCII it is its own
    // bytes; no code page puts an "=" inside the bytes of another character.
    const auto [n, ascii] = ScanData(text);
    if (ascii && codePage.asciiCompatible())
        return DecodeData<std::string>(text.data(), n);
    return Base64DecodeBytes(codePage.toBytes(text));
}

void AppendBase64(std::u16string_view text, const CodePage& codePage, std::u16string& out)
{
    const size_t start = out.size();
    if (codePage.asciiCompatible() && IsAscii(text)) {
        // ASCII text is its own bytes: encode straight from the UTF-16 units.
        out.resize(start + EncodedSize(text.size()));
        EncodeInto(text.data(), text.size(), out.data() + start);
        return;
    }
    const std::string bytes = codePage.toBytes(text);
    out.resize(start + EncodedSize(bytes.size()));
    EncodeInto(bytes.data(), bytes.size(), out.data() + start);
}

std::u16string Base64Encode(std::u16string_view text, const CodePage& codePage)
{
    std::u16string out;
    AppendBase64(text, codePage, out);
    return out;
}

std::u16string Base64DecodeWith(std::u16string_view text, const CodePage& codePage,
                                BytesReader readBytes)
{
    const auto [n, ascii] = ScanData(text);
    if (ascii && codePage.asciiCompatible()) {
        // Decode into bytes, on the stack when they are few (a link); ASCII bytes are text
        // already, only bytes beyond ASCII need reading.
        const size_t size = n * 3 / 4;
        std::uint32_t highBits = 0;
        constexpr size_t kOnStack = 2048;
        if (size < kOnStack) {
            char bytes[kOnStack + 1];
            DecodeTo(text.data(), n, bytes, &highBits);
            const std::string_view view(bytes, size);
            return highBits == 0 ? WidenAscii(view) : readBytes(view, codePage);
        }
        const std::string bytes = DecodeData<std::string>(text.data(), n, &highBits);
        return highBits == 0 ? WidenAscii(bytes) : readBytes(bytes, codePage);
    }
    return readBytes(Base64DecodeBytes(codePage.toBytes(text)), codePage);
}

std::u16string Base64Decode(std::u16string_view text, const CodePage& codePage)
{
    return Base64DecodeWith(text, codePage, [](std::string_view bytes, const CodePage& page) {
        return page.toText(bytes);
    });
}

} // namespace kolvenar
