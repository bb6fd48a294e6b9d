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

private:
    static constexpr char16_t kLead = 0xFFFE;    // U+FFFE and U+FFFF are no characters,
    static constexpr char16_t kRefused = 0xFFFF; // so they can mark these two cases

    std::array<char16_t, 256> m_single{};
    std::array<std::uint8_t, 256> m_leadSlot{}; // a lead's row in m_pairs
    std::vector<char16_t> m_pairs;              // 256 trails per lead, or kRefused
};

} // namespace kolvenar
