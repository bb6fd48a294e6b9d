// SPDX-License-Identifier: MIT
#include "cli/piecescanner.h"

#include "cli/printabletext.h"
#include "core/seentexts.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "text/asciitext.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/jsonwriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace kolvenar::cli {

namespace {

std::string_view FormatName(std::optional<LinkFormat> format)
{
    static constexpr std::array<std::string_view, 4> kNames = {"thunder", "flashget", "qqdl",
                                                               "fs2you"};
    return format ? kNames[static_cast<size_t>(*format)] : "real";
}

bool HasLoneSurrogate(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c >= 0xE000)
            continue;
        if (c >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000)
            return true;
        ++i;
    }
    return false;
}

} // namespace

void PieceScanner::scan(std::string_view piece, PieceEncoding encoding, PieceFindings& out)
{
    out.clear();
    m_out = &out;
    m_encoding = encoding;
    std::optional<ByteLinkScanner> inBytes;
    if (encoding == PieceEncoding::Utf8 || IsAscii(piece))
        inBytes = ByteLinkScanner::Utf8(piece);
    else
        inBytes = ByteLinkScanner::InCodePage(piece, m_codePage);
    if (inBytes && m_output == ExtractOutput::Addresses) {
        // Most links and addresses are ASCII, and so are theirs: those go from the bytes to
        // the output as bytes, the rest as text.
        while (std::optional<ByteLinkScanner::FoundBytes> found = inBytes->nextInBytes())
            if (!takeAscii(*found))
                take(inBytes->textOf(*found));
    } else if (inBytes) {
        while (std::optional<FoundLinkView> found = inBytes->next())
            take(*found);
    } else {
        // A code page that cannot be scanned in its bytes.
        m_text = m_codePage.toText(piece);
        LinkScanner scanner(m_text);
        while (std::optional<FoundLinkView> found = scanner.next())
            take(*found);
    }
    m_out = nullptr;
}

void PieceScanner::addLine(size_t keyStart, size_t lineStart)
{
    std::string& bytes = m_out->bytes;
    const size_t keySize = lineStart - keyStart;
    // A line that is its key (most are) is kept once.
    const size_t lineSize = bytes.size() - lineStart;
    const size_t line = lineSize == 0 ? keyStart : lineStart;
    const std::string_view key = std::string_view(bytes).substr(keyStart, keySize);
    m_out->entries.push_back({keyStart, keySize, line, lineSize == 0 ? keySize : lineSize,
                              SeenBytes::hashOf(key), PieceFindings::Kind::Line});
}

void PieceScanner::addAddress(std::u16string_view address)
{
    // Its key is its UTF-8, which is what is printed, unless a lone surrogate (printed as
    // U+FFFD, like another address's U+FFFD) makes that ambiguous; then its units behind a
    // byte no UTF-8 holds.
    std::string& bytes = m_out->bytes;
    const size_t start = bytes.size();
    if (!HasLoneSurrogate(address)) {
        AppendUtf16(address, bytes);
        addLine(start, bytes.size());
        return;
    }
    bytes.push_back('\xFF');
    const size_t at = bytes.size();
    bytes.resize(at + address.size() * sizeof(char16_t));
    std::memcpy(bytes.data() + at, address.data(), address.size() * sizeof(char16_t));
    const size_t line = bytes.size();
    AppendUtf16(address, bytes);
    addLine(start, line);
}

void PieceScanner::addMessage(std::u16string_view link)
{
    // A link found in bytes read as UTF-8 or in a code page holds no lone surrogate: its
    // UTF-8 tells it apart from every other.
    std::string& bytes = m_out->bytes;
    const size_t start = bytes.size();
    AppendUtf16(link, bytes);
    const size_t line = bytes.size();
    bytes += Fill(KTR("kolvenar-cli: 无法从链接中提取真实地址：\"%1\"\n"),
                  {EchoInput(std::string_view(bytes).substr(start))});
    const std::string_view key = std::string_view(bytes).substr(start, line - start);
    m_out->entries.push_back({start, line - start, line, bytes.size() - line,
                              SeenBytes::hashOf(key), PieceFindings::Kind::Message});
}

void PieceScanner::take(const FoundLinkView& found)
{
    if (m_output == ExtractOutput::Addresses || m_output == ExtractOutput::Uris) {
        std::u16string address = RealAddressOf(found.text, found.format, m_codePage);
        if (m_output == ExtractOutput::Uris && !address.empty())
            address = wireForm(found, address);
        if (address.empty()) {
            addMessage(found.text);
            return;
        }
        m_out->decodedAny = true;
        addAddress(address);
        return;
    }
    std::string& bytes = m_out->bytes;
    const size_t start = bytes.size();
    AppendUtf16(found.text, bytes);
    const size_t line = bytes.size();
    if (m_output == ExtractOutput::Links) {
        // Decoding only tells the exit status here: one decoded link is enough.
        if (!m_decodedOnce) {
            m_decodedOnce = !RealAddressOf(found.text, found.format, m_codePage).empty();
            m_out->decodedAny = m_decodedOnce;
        }
        addLine(start, line);
        return;
    }
    const std::u16string address = RealAddressOf(found.text, found.format, m_codePage);
    m_out->decodedAny = m_out->decodedAny || !address.empty();
    const std::string link = bytes.substr(start);
    JsonWriter json(bytes);
    json.beginObject().key("link").value(std::string_view(link));
    json.key("format").value(FormatName(found.format));
    json.key("real");
    if (address.empty())
        json.null();
    else
        json.value(address);
    json.endObject();
    addLine(start, line);
}

bool PieceScanner::takeAscii(const ByteLinkScanner::FoundBytes& found)
{
    std::string& bytes = m_out->bytes;
    const size_t start = bytes.size();
    if (found.format) {
        if (DecodeAsciiLink(*found.format, found.bytes, m_codePage, bytes, m_unused) !=
            AsciiLinkAddress::Ascii) {
            bytes.resize(start);
            return false;
        }
    } else {
        if (!IsAscii(found.bytes) || found.bytes.find("&amp;") != std::string_view::npos)
            return false;
        bytes += found.bytes;
    }
    const std::string_view address = std::string_view(bytes).substr(start);
    // An address that RealAddressOf() refuses: take() tells why.
    if (address.empty() || std::any_of(address.begin(), address.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
        bytes.resize(start);
        return false;
    }
    m_out->decodedAny = true;
    addLine(start, bytes.size());
    return true;
}

std::u16string PieceScanner::wireForm(const FoundLinkView& found,
                                      const std::u16string& address) const
{
    // As its server names it: percent-encoded in the bytes the link carried, or, for an
    // address written in the text, in the bytes of the text.
    TextEncoding encoding =
        m_encoding == PieceEncoding::CodePage ? TextEncoding::CodePage : TextEncoding::Utf8;
    if (found.format)
        encoding = DecodeLinkRead(*found.format, found.text, m_codePage).encoding;
    const std::string wire = PercentEncodeAddress(address, encoding, m_codePage);
    return std::u16string(wire.begin(), wire.end());
}

} // namespace kolvenar::cli
