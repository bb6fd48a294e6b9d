// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class ByteTable;
class CodePage;

/// Finds a text in the bytes of a code page without decoding them: where it stands in
/// codePage.toText(bytes), given as a byte offset. Only where that is exact: in UTF-8
/// (a character's bytes never read differently after other bytes), and in the code pages of
/// single and double bytes, where each character of the text has one byte sequence and a
/// match counts only where a character starts.
class TextInBytes {
public:
    /// Nothing when the code page does not allow it, or the text holds U+FFFD or a lone
    /// surrogate (which any bad byte could stand for); then decode and search the text.
    static std::optional<TextInBytes> Prepare(const CodePage& codePage, std::u16string_view text);

    /// The offset of the first byte of the text's first occurrence, npos when none.
    std::size_t findIn(std::string_view bytes) const;
    /// The bytes of the text in the code page.
    const std::string& bytes() const { return m_bytes; }

    static constexpr std::size_t npos = std::string_view::npos;

private:
    TextInBytes() = default;

    std::string m_bytes;
    const ByteTable* m_table = nullptr; // null for UTF-8
    bool m_absent = false;              // the code page cannot give the text
};

} // namespace kolvenar
