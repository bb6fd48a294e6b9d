// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcodecs.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// A link of one of the four formats, or a real address, as it stands in a text.
struct FoundLinkView {
    std::u16string_view text;
    std::optional<LinkFormat> format; // nothing: a real address
};

/// Walks a text for every link of the four formats ("thunder://", "flashget://",
/// "qqdl://", "fs2you://") and every real address ("http://", "https://", "ftp://",
/// "ed2k://", "magnet:?"), in order, duplicates included. A scheme is recognised in any
/// case wherever it stands, unless a letter or digit is glued to its front ("sftp://").
///
/// A link ends where its Base64 payload ends: at the first character outside the
/// alphabet, after at most two pad symbols; a FlashGet link keeps the "&" that closes it.
/// An address ends at white space, a control character, a quote, an angle bracket or
/// Chinese punctuation; punctuation that closes a sentence is not part of it, and the
/// "&amp;" of a page's source reads as "&".
///
/// The scanner views `text`, which must outlive it.
class LinkScanner {
public:
    explicit LinkScanner(std::u16string_view text) : m_text(text) {}

    /// The next link or address; nothing at the end of the text. The view is valid
    /// until the next call.
    std::optional<FoundLinkView> next();

private:
    std::optional<FoundLinkView> linkAt(size_t schemeStart, size_t bodyStart, LinkFormat format);
    std::optional<FoundLinkView> addressAt(size_t schemeStart, size_t bodyStart, bool ed2k);

    std::u16string_view m_text;
    size_t m_pos = 0;
    size_t m_gluedStart = std::u16string_view::npos; // a link that the previous one ran into
    std::u16string m_unescaped;
};

/// A link or address found in a text, with its own copy of the text.
struct FoundLink {
    std::u16string text;
    std::optional<LinkFormat> format; // nothing: a real address

    bool operator==(const FoundLink&) const = default;
};

/// Every link and address of `text`, each kept once, in the order first seen.
std::vector<FoundLink> FindLinks(std::u16string_view text);

/// How many different links and addresses `text` holds.
size_t CountLinks(std::u16string_view text);

/// The real address a found link stands for: an address itself, a link decoded. Empty
/// when the link cannot be unwrapped or its address holds a control character (a line
/// break would split a list of addresses).
std::u16string RealAddressOf(std::u16string_view text, std::optional<LinkFormat> format,
                             const CodePage& codePage);

} // namespace kolvenar
