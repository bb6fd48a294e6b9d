// SPDX-License-Identifier: MIT
#pragma once

#include "core/bytelinkscanner.h"
#include "core/linkfinder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {
class CodePage;
}

namespace kolvenar::cli {

/// What extract prints of each link and address it finds.
enum class ExtractOutput { Addresses, Uris, Links, Json };

/// How the bytes of a piece are read: UTF-8 (also while the input has shown nothing but
/// ASCII) or the configured code page.
enum class PieceEncoding { Utf8, CodePage };

/// What a piece of input holds, in its order, made ready to print: each line with the key
/// it is printed once under (an address, or a link for --links and --json), and each
/// message with the link it is given once for.
struct PieceFindings {
    enum class Kind : std::uint8_t { Line, Message };
    struct Entry {
        size_t keyStart, keySize;   // in bytes
        size_t lineStart, lineSize; // a Line is printed with a line break after it
        std::uint32_t hash;         // SeenBytes::hashOf the key
        Kind kind;
    };
    std::string bytes;
    std::vector<Entry> entries;
    bool decodedAny = false; // a link or address of the piece gave a real address

    void clear()
    {
        bytes.clear();
        entries.clear();
        decodedAny = false;
    }
    std::string_view keyOf(const Entry& entry) const
    {
        return std::string_view(bytes).substr(entry.keyStart, entry.keySize);
    }
    std::string_view lineOf(const Entry& entry) const
    {
        return std::string_view(bytes).substr(entry.lineStart, entry.lineSize);
    }
};

/// Finds the links and addresses of pieces of input and decodes them into PieceFindings,
/// with no state shared between pieces: one a thread, pieces scanned in any order.
class PieceScanner {
public:
    PieceScanner(ExtractOutput output, const CodePage& codePage)
        : m_output(output), m_codePage(codePage)
    {
    }

    /// The findings of `piece`, which ends where no link goes on (white space, the end of
    /// the input), read in `encoding`, into `out` (cleared first).
    void scan(std::string_view piece, PieceEncoding encoding, PieceFindings& out);

private:
    void take(const FoundLinkView& found);
    bool takeAscii(const ByteLinkScanner::FoundBytes& found);
    void addLine(size_t keyStart, size_t lineStart);
    void addAddress(std::u16string_view address);
    void addMessage(std::u16string_view link);
    std::u16string wireForm(const FoundLinkView& found, const std::u16string& address) const;

    const ExtractOutput m_output;
    const CodePage& m_codePage;
    PieceEncoding m_encoding = PieceEncoding::Utf8;
    PieceFindings* m_out = nullptr;
    bool m_decodedOnce = false; // for --links: whether a link of an earlier piece decoded
    std::u16string m_text;
    std::u16string m_unused;
};

} // namespace kolvenar::cli
