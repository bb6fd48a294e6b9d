// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include "platform/codepage.h"
#include "text/asciitext.h"

#include "text/simd/base64decode.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kolvenar {

namespace {

using base64decode::kAlphabet;
using base64decode::kValues;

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
    // Whole blocks the fast way; the loop below does the rest.
    size_t i = DecodeBase64Blocks(in, n, dst, bits);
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
    // One pass for both: links are long runs of symbols with the "=" near the end.
    char16_t seen = 0;
    const size_t i = Base64DataBlocks(symbols.data(), symbols.size(), seen);
    if (i < symbols.size() && symbols[i] == u'=')
        return {i, seen < 0x80};
    const size_t n = i + FindEquals(symbols.substr(i));
    return {n, seen < 0x80 && IsAscii(symbols.substr(i, n - i))};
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
