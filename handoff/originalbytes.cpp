// SPDX-License-Identifier: MIT
#include "handoff/originalbytes.h"

#include "core/filenames.h"
#include "core/linkcodecs.h"
#include "core/safefilename.h"
#include "platform/codepage.h"
#include "text/asciitext.h"
#include "text/utf8.h"

namespace kolvenar {

namespace {

// Turns a link or a typed address into the ASCII address and the file name to give aria2.
// SendableDownload gets the address from SendableAddress, which unwraps a link and has
// PercentEncodeAddress escape it, then asks DownloadName for a name. The encoding a link's payload
// was read in goes along the whole way, because the escapes are written in it and the name is
// decoded from them with it.
void AppendEscaped(std::string_view bytes, std::string& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        // Where char is signed, a byte above 0x7F would be negative and index outside kHex without
        // this cast; 0xE4 gives "%E4" from 14 and 4.
        const auto b = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

std::string PercentEncodeAddress(std::u16string_view address, TextEncoding encoding,
                                 const CodePage& codePage)
{
    std::string out;
    if (IsAscii(address)) {
        out.assign(address.begin(), address.end());
        return out;
    }
    out.reserve(address.size() * 3);
    std::string bytes;
    for (size_t i = 0; i < address.size(); ++i) {
        const char16_t c = address[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // One character at a time, a surrogate pair as one.
        const size_t length =
            IsHighSurrogate(c) && i + 1 < address.size() && IsLowSurrogate(address[i + 1]) ? 2 : 1;
        const std::u16string_view character = address.substr(i, length);
        // The loop's own increment does the last step, so only a surrogate pair moves on by an
        // extra unit here.
        i += length - 1;
        bytes.clear();
        if (encoding == TextEncoding::CodePage) {
            bytes = codePage.toBytes(character);
            // "?" is what the code page makes of a character it lacks; that character
            // cannot have come from it, so UTF-8 is the better guess.
            if (bytes == "?")
                bytes.clear();
        }
        // Reached with no bytes for a UTF-8 address or a character the code page lacks; "中"
        // becomes E4 B8 AD and goes out as %E4%B8%AD.
        if (bytes.empty())
            AppendUtf16(character, bytes);
        AppendEscaped(bytes, out);
    }
    return out;
}

std::string SendableAddress(std::u16string_view linkOrAddress, const CodePage& codePage)
{
    const std::u16string_view text = TrimWhiteSpace(linkOrAddress);
    LinkFormat format;
    if (RecognizeLink(text, format)) {
        const PayloadText address = DecodeLinkRead(format, text, codePage);
        if (!IsRealAddress(address.text))
            return {};
        return PercentEncodeAddress(address.text, address.encoding, codePage);
    }
    if (IsRealAddress(text))
        return PercentEncodeAddress(text, TextEncoding::Utf8, codePage);
    return {};
}

std::string DownloadName(std::string_view uri, TextEncoding encoding, const CodePage& codePage,
                         std::string_view knownName)
{
    // The uri already holds %XX escapes, so encoding must be the one they were written in. No
    // value from SafeFileName becomes an empty name, which leaves the choice to aria2.
    const std::optional<std::string> name =
        knownName.empty()
            ? SafeFileName(AddressFileName(uri, encoding, codePage), NameSource::Address)
            : SafeFileName(knownName, NameSource::Server);
    return name.value_or(std::string());
}

Aria2Download SendableDownload(std::u16string_view linkOrAddress, const CodePage& codePage,
                               std::string_view knownName)
{
    const std::u16string_view text = TrimWhiteSpace(linkOrAddress);
    TextEncoding encoding = TextEncoding::Utf8;
    LinkFormat format;
    // SendableAddress returns only the address, so the link is decoded here as well for its
    // encoding; a typed address keeps UTF-8, which its escapes use.
    if (RecognizeLink(text, format))
        encoding = DecodeLinkRead(format, text, codePage).encoding;
    Aria2Download download;
    download.uri = SendableAddress(text, codePage);
    if (!download.uri.empty())
        download.name = DownloadName(download.uri, encoding, codePage, knownName);
    return download;
}

} // namespace kolvenar
