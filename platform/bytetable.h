// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// The decoding of a code page of single and double bytes (GBK, Big5, Shift_JIS, the
/// Windows code pages of one byte) as tables read from iconv once: each byte is a character,
/// a lead byte or refused, each lead and trail a character or refused. It decodes as iconv
/// does, with one U+FFFD for each byte iconv refuses, without iconv's cost per call, which
/// is most of the time for a short text.
class ByteTable {
public:
    /// The tables of the code page that `decoder` (code page to WCHAR_T) reads, or nothing
    /// when the code page is not such a one (more bytes to a character, shift states,
    /// characters beyond the BMP).
    static std::unique_ptr<ByteTable> Read(iconv_t decoder);

    /// Appends the text of `bytes` to `text`.
    void decode(std::string_view bytes, std::u16string& text) const;
    /// The same text appended to `out` as UTF-8.
    void decodeToUtf8(std::string_view bytes, std::string& out) const;

    /// How many bytes the character (or refused byte) at the start of `bytes` takes, as
    /// decode() reads it: 1 or 2. `left` is at least 1.
    size_t unitLength(const unsigned char* bytes, size_t left) const
    {
        return m_single[bytes[0]] == kLead && left > 1 &&
                       m_pairs[m_leadSlot[bytes[0]] * 256u + bytes[1]] != kRefused
                   ? 2
                   : 1;
    }

    /// The character at the start of `bytes` as decode() reads it (U+FFFD for a refused
    /// byte), its length (1 or 2) in `length`. `left` is at least 1.
    char16_t unitAt(const unsigned char* bytes, size_t left, size_t& length) const
    {
        const char16_t c = m_single[bytes[0]];
        length = 1;
        if (c < kLead)
            return c;
        if (c == kLead && left > 1) {
            const char16_t pair = m_pairs[m_leadSlot[bytes[0]] * 256u + bytes[1]];
            if (pair != kRefused) {
                length = 2;
                return pair;
            }
        }
        return u'\uFFFD';
    }

    /// True when the 128 ASCII bytes read as themselves, each a character of its own.
    bool readsAsciiAsItself() const { return m_asciiReadAsItself; }

    /// True for a byte that is neither a lead nor the trail of any pair: decode() always
    /// reads it as a unit of its own, so a character starts right after it.
    bool standsAlone(unsigned char byte) const { return m_alone[byte]; }

    /// How many byte sequences decode() reads as `c` (a single byte or a pair), and the
    /// bytes of one of them in `bytes`.
    int sequencesOf(char16_t c, std::string& bytes) const;

    /// Reads the encoding side from `encoder` (WCHAR_T to the code page): the bytes of each
    /// character of the BMP, or that it has none. False when a character takes more than two
    /// bytes; then only decoding goes through the tables.
    bool readEncoding(iconv_t encoder);
    bool encodes() const { return !m_bytes.empty(); }

    /// Appends the bytes of `text` to `out` (encodes() must hold): "?" for a character the
    /// code page lacks, a surrogate pair being one character and a lone surrogate one, as
    /// iconv's path gives it.
    void encode(std::u16string_view text, std::string& out) const;

private:
    /// Reads `bytes` into `out`, each character given to `put` (which writes it and gives the
    /// new end); ASCII runs are copied as they are.
    template <typename Unit, typename Put>
    Unit* read(std::string_view bytes, Unit* out, Put put) const;

    static constexpr char16_t kLead = 0xFFFE;    // U+FFFE and U+FFFF are no characters,
    static constexpr char16_t kRefused = 0xFFFF; // so they can mark these two cases

    std::array<char16_t, 256> m_single{};
    std::array<std::uint8_t, 256> m_leadSlot{}; // a lead's row in m_pairs
    std::vector<char16_t> m_pairs;              // 256 trails per lead, or kRefused
    std::array<bool, 256> m_alone{};            // neither a lead nor a trail
    // By character: 0 none, 0x100 | byte for one byte, lead << 8 | trail for two (a lead is
    // never below 0x80 where characters of two bytes exist).
    std::vector<std::uint16_t> m_bytes;
    bool m_asciiAsItself = false;     // the 128 ASCII characters are their own bytes
    bool m_asciiReadAsItself = false; // and the 128 ASCII bytes read as themselves
};

} // namespace kolvenar
