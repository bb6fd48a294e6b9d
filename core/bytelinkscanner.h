// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkfinder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class ByteTable;
class CodePage;

/// LinkScanner over the bytes of a text instead of its UTF-16: the same links and addresses
/// in the same order, looked for in the bytes by the same rules (core/linkrules.h), and
/// only what it finds decoded. It takes valid UTF-8, and the code pages read through tables
/// (GBK, Big5) whose ASCII bytes are characters of their own and whose ":" never belongs to
/// another character: there a match counts only where a character starts.
///
/// The scanner views `bytes`, which must outlive it.
class ByteLinkScanner {
public:
    /// Over valid UTF-8 (ASCII among it); other bytes find what their U+FFFD would not.
    static ByteLinkScanner Utf8(std::string_view bytes) { return {bytes, nullptr}; }
    /// Over the bytes of a text in `codePage`; nothing when its bytes cannot be scanned so
    /// (then decode the text and use LinkScanner).
    static std::optional<ByteLinkScanner> InCodePage(std::string_view bytes,
                                                     const CodePage& codePage);

    /// The next link or address, as LinkScanner over the decoded text gives it; nothing at
    /// the end of the bytes. The view is valid until the next call.
    std::optional<FoundLinkView> next();

    /// A link or address as it stands in the bytes, not yet decoded.
    struct FoundBytes {
        std::string_view bytes;
        std::optional<LinkFormat> format; // nothing: a real address
    };

    /// next() without the decoding: the same links and addresses, as their bytes. A link
    /// is ASCII; an address is read as text through textOf().
    std::optional<FoundBytes> nextInBytes();
    /// What next() would have given for `found` (from nextInBytes() of this scanner). The
    /// view is valid until the next call.
    FoundLinkView textOf(const FoundBytes& found);

private:
    ByteLinkScanner(std::string_view bytes, const ByteTable* table) : m_bytes(bytes), m_table(table)
    {
    }

    /// Whether a character starts at `pos`.
    bool startsCharacter(size_t pos) const;
    /// The character at `pos` (a high surrogate for one beyond the BMP) and its byte length.
    char16_t characterAt(size_t pos, size_t& length) const;

    std::optional<FoundBytes> linkAt(size_t schemeStart, size_t bodyStart, LinkFormat format);
    std::optional<FoundBytes> addressAt(size_t schemeStart, size_t bodyStart, bool ed2k);
    /// `bytes` decoded.
    std::u16string_view decoded(std::string_view bytes);

    std::string_view m_bytes;
    const ByteTable* m_table; // null for UTF-8
    size_t m_pos = 0;
    size_t m_gluedStart = std::string_view::npos; // a link that the previous one ran into
    std::u16string m_text;
    std::u16string m_unescaped;
};

} // namespace kolvenar
