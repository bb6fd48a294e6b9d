// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include "platform/asciitext.h"
#include "platform/codepage.h"

#include <array>
#include <cstdint>
#include <type_traits>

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

/// Encodes whole groups and the padded tail. `Unit` is a byte or an ASCII UTF-16 unit.
template <typename Unit, typename Out> void EncodeInto(const Unit* in, size_t size, Out* out)
{
    const auto byte = [](Unit u) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(u));
    };
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = byte(in[i]) << 16 | byte(in[i + 1]) << 8 | byte(in[i + 2]);
        out[0] = static_cast<Out>(kAlphabet[v >> 18]);
        out[1] = static_cast<Out>(kAlphabet[(v >> 12) & 63]);
        out[2] = static_cast<Out>(kAlphabet[(v >> 6) & 63]);
        out[3] = static_cast<Out>(kAlphabet[v & 63]);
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

/// Decodes the `n` data symbols in front of the first "=" into floor(3n/4) bytes.
template <typename Unit> std::string DecodeData(const Unit* in, size_t n)
{
    const auto value = [](Unit u) -> std::uint32_t {
        const auto code = static_cast<std::make_unsigned_t<Unit>>(u);
        return code < 256 ? kValues[code] : 63;
    };
    std::string out(n * 3 / 4, '\0');
    char* dst = out.data();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t v =
            value(in[i]) << 18 | value(in[i + 1]) << 12 | value(in[i + 2]) << 6 | value(in[i + 3]);
        dst[0] = static_cast<char>(v >> 16);
        dst[1] = static_cast<char>(v >> 8);
        dst[2] = static_cast<char>(v);
        dst += 3;
    }
    // A partial group: symbols at or after n only reach bytes the output length drops,
    // so they count as 0 here.
    const size_t rest = n - i;
    if (rest >= 2) {
        std::uint32_t v = value(in[i]) << 18 | value(in[i + 1]) << 12;
        if (rest == 3)
            v |= value(in[i + 2]) << 6;
        dst[0] = static_cast<char>(v >> 16);
        if (rest == 3)
            dst[1] = static_cast<char>(v >> 8);
    }
    return out;
}

template <typename Unit> size_t DataLength(std::basic_string_view<Unit> symbols)
{
    const size_t equals = symbols.find(static_cast<Unit>('='));
    return equals == std::basic_string_view<Unit>::npos ? symbols.size() : equals;
}

} // namespace

std::string Base64EncodeBytes(std::string_view bytes)
{
    std::string out(EncodedSize(bytes.size()), '\0');
    EncodeInto(bytes.data(), bytes.size(), out.data());
    return out;
}

std::string Base64DecodeBytes(std::string_view symbols)
{
    return DecodeData(symbols.data(), DataLength(symbols));
}

std::string Base64DecodeText(std::u16string_view text, const CodePage& codePage)
{
    if (codePage.asciiCompatible() && IsAscii(text))
        return DecodeData(text.data(), DataLength(text));
    return Base64DecodeBytes(codePage.toBytes(text));
}

std::u16string Base64Encode(std::u16string_view text, const CodePage& codePage)
{
    std::u16string out;
    if (codePage.asciiCompatible() && IsAscii(text)) {
        // ASCII text is its own bytes: encode straight from the UTF-16 units.
        out.resize(EncodedSize(text.size()));
        EncodeInto(text.data(), text.size(), out.data());
        return out;
    }
    const std::string bytes = codePage.toBytes(text);
    out.resize(EncodedSize(bytes.size()));
    EncodeInto(bytes.data(), bytes.size(), out.data());
    return out;
}

std::u16string Base64Decode(std::u16string_view text, const CodePage& codePage)
{
    return codePage.toText(Base64DecodeText(text, codePage));
}

} // namespace kolvenar
