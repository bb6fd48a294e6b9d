// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace kolvenar {

/// Converts between UTF-16 text and the bytes of an ANSI code page, through iconv.
/// Characters the code page lacks become "?"; byte sequences that are not valid in
/// the code page decode to U+FFFD. The descriptors are opened once per instance.
/// Safe to use from several threads at once.
class ByteTable;

class CodePage {
public:
    explicit CodePage(std::string name = "CP936");
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    /// False when iconv does not know the code page (conversions then treat text as Latin-1).
    bool valid() const;
    const std::string& name() const;
    /// True when the code page writes the 128 ASCII characters as themselves and reads
    /// printable ASCII bytes back as themselves, so ASCII text may be copied byte for byte
    /// without a conversion call.
    bool asciiCompatible() const;

    /// True when toBytes of a text joined from pieces cut between characters is the joined
    /// toBytes of the pieces (no shift state, nothing that looks across a character): the
    /// program's UTF-8 and the table-read code pages. Known after a conversion beyond ASCII.
    bool encodesCharacterByCharacter() const;

    /// True when the program's own UTF-8 converter reads and writes this code page.
    bool isUtf8() const;
    /// The tables toText() reads this code page of single and double bytes with, or nothing
    /// (UTF-8, iconv's own way, an unknown code page).
    const ByteTable* decodingTable() const;

    std::string toBytes(std::u16string_view text) const;
    std::u16string toText(std::string_view bytes) const;

    /// toText of `bytes` appended to `out` as UTF-8, straight from the bytes where the code
    /// page reads through tables. False, `out` as it was, elsewhere: toText gives the text.
    bool appendTextAsUtf8(std::string_view bytes, std::string& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The code page a setting names; when iconv does not know it, or it is not ASCII-compatible
/// (UTF-16, UTF-32, EBCDIC, UTF-7), a warning prefixed with `program` and CP936, so a
/// setting never garbles the links. The warning quotes the name as outside text is printed
/// and names `settingsFile` when given.
std::unique_ptr<CodePage> OpenCodePage(const std::string& name, std::ostream& warnings,
                                       std::string_view program,
                                       const std::filesystem::path& settingsFile = {});

} // namespace kolvenar
