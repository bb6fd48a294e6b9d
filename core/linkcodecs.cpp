// SPDX-License-Identifier: MIT
#include "core/linkcodecs.h"

#include "core/base64.h"
#include "core/payloadtext.h"
#include "platform/codepage.h"
#include "text/asciitext.h"
#include "text/utf8.h"

#include "text/simd/symbolrun.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace kolvenar {

namespace {

constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kFlashGetFrame = u"[FLASHGET]";
constexpr int kMaxLinkDepth = 3;

struct FormatInfo {
    std::u16string_view written;
    std::u16string_view alternative; // the capitalised prefix also recognised, or empty
    std::string_view writtenBytes;   // the same two for lines of ASCII bytes
    std::string_view alternativeBytes;

    /// The written prefix, or (second) the alternative, for text of `Char`; by reference, so
    /// a check of a line copies nothing.
    template <typename Char> const std::basic_string_view<Char>& prefix(bool second) const
    {
        if constexpr (std::is_same_v<Char, char>)
            return second ? alternativeBytes : writtenBytes;
        else
            return second ? alternative : written;
    }
};

constexpr std::array<FormatInfo, 4> kFormats = {{
    {u"thunder://", u"Thunder://", "thunder://", "Thunder://"},
    {u"flashget://", u"Flashget://", "flashget://", "Flashget://"},
    {u"qqdl://", u"", "qqdl://", ""},
    {u"fs2you://", u"Fs2you://", "fs2you://", "Fs2you://"},
}};

const FormatInfo& Info(LinkFormat format)
{
    return kFormats[static_cast<size_t>(format)];
}

/// By ASCII character, the formats (bit 1 << format) with a prefix that begins with it: most
/// texts begin with a character no prefix does, and a link with one only its own does.
constexpr std::array<std::uint8_t, 128> kFormatsByFirstCharacter = [] {
    std::array<std::uint8_t, 128> formats{};
    for (size_t f = 0; f < kFormats.size(); ++f)
        for (std::u16string_view prefix : {kFormats[f].written, kFormats[f].alternative})
            if (!prefix.empty())
                formats[prefix[0]] |= static_cast<std::uint8_t>(1u << f);
    return formats;
}();

/// prefix + Base64(head + body + tail) + suffix, built in one buffer.
std::u16string Wrap(LinkFormat format, std::u16string_view head, std::u16string_view body,
                    std::u16string_view tail, std::u16string_view suffix, const CodePage& codePage)
{
    std::u16string framed;
    std::u16string_view data = body;
    if (!head.empty() || !tail.empty()) {
        framed.reserve(head.size() + body.size() + tail.size());
        framed.append(head).append(body).append(tail);
        data = framed;
    }
    const std::u16string_view prefix = Info(format).written;
    std::u16string link;
    // Chinese characters take two bytes, so this is only a first guess for them.
    link.reserve(prefix.size() + (data.size() + 2) / 3 * 4 + suffix.size());
    link.append(prefix);
    AppendBase64(data, codePage, link);
    link.append(suffix);
    return link;
}

/// A character of `Char` text as UTF-16 (bytes only reach here from ASCII text).
template <typename Char> char16_t Unit(Char c)
{
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool StartsWith(std::basic_string_view<Char> text, std::basic_string_view<Char> prefix)
{
    // The first character rules most prefixes out; the rest, a few characters, are compared
    // in place rather than by a call to compare.
    if (prefix.empty() || text.size() < prefix.size() || text[0] != prefix[0])
        return false;
    for (size_t i = 1; i < prefix.size(); ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

template <typename Char> std::basic_string_view<Char> TrimFront(std::basic_string_view<Char> text)
{
    while (!text.empty() && IsLinkWhiteSpace(Unit(text.front())))
        text.remove_prefix(1);
    return text;
}

template <typename Char> std::basic_string_view<Char> Trim(std::basic_string_view<Char> text)
{
    while (!text.empty() && IsLinkWhiteSpace(Unit(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsLinkWhiteSpace(Unit(text.back())))
        text.remove_suffix(1);
    return text;
}

/// Whether trimmed text begins with a prefix of `format`.
template <typename Char> bool HasPrefixOf(LinkFormat format, std::basic_string_view<Char> trimmed)
{
    const FormatInfo& info = Info(format);
    return StartsWith(trimmed, info.prefix<Char>(false)) ||
           StartsWith(trimmed, info.prefix<Char>(true));
}

template <typename Char> bool IsLinkOf(LinkFormat format, std::basic_string_view<Char> text)
{
    // Only the front needs trimming: no prefix holds white space, so white space cut from
    // the end never reaches into one.
    return HasPrefixOf(format, TrimFront(text));
}

template <typename Char> bool Recognize(std::basic_string_view<Char> text, LinkFormat& format)
{
    text = TrimFront(text); // once for all four
    if (text.empty())
        return false;
    const char16_t first = Unit(text.front());
    // In the order of LinkFormat, as the first format that matches wins.
    for (unsigned candidates = first < 0x80 ? kFormatsByFirstCharacter[first] : 0; candidates != 0;
         candidates &= candidates - 1) {
        const auto f = static_cast<LinkFormat>(__builtin_ctz(candidates));
        if (HasPrefixOf(f, text)) {
            format = f;
            return true;
        }
    }
    return false;
}

/// The Base64 text of a link: after the first "://", up to the first "&" (and, unless
/// only "&" ends it, the first white space). The "&" itself is never data: inside an
/// unpadded payload it would turn into a stray byte at the end. With `dataOnly`, it ends at
/// the first "=" too: the data that Base64 decodes, found in the same pass.
template <typename Char>
std::basic_string_view<Char> Payload(LinkFormat format, std::basic_string_view<Char> link,
                                     bool endsAtWhiteSpace, bool dataOnly = false)
{
    // Each prefix ends with the link's first "://".
    const auto& written = Info(format).prefix<Char>(false);
    const auto& alternative = Info(format).prefix<Char>(true);
    size_t start = 0;
    if (StartsWith(link, written)) {
        start = written.size();
    } else if (StartsWith(link, alternative)) {
        start = alternative.size();
    } else {
        static constexpr Char kScheme[] = {':', '/', '/'};
        const size_t scheme = link.find(std::basic_string_view<Char>(kScheme, 3));
        if (scheme == std::basic_string_view<Char>::npos)
            return {};
        start = scheme + 3;
    }
    std::basic_string_view<Char> payload = link.substr(start);
    // Whole blocks of symbols are passed with one branch; the search for the end goes on
    // from the first character outside.
    size_t end = SymbolBlocks(payload.data(), payload.size(), dataOnly);
    for (; end < payload.size(); ++end) {
        const char16_t c = Unit(payload[end]);
        if (c == u'&' || (endsAtWhiteSpace && IsLinkWhiteSpace(c)) || (dataOnly && c == u'='))
            break;
    }
    return payload.substr(0, end);
}

/// The address's bytes as the payload carried them: `raw` without its first `head` and last
/// `tail` bytes, and with `bar`, up to its first "|". Where those do not read as `address`
/// (a frame beyond ASCII, a "|" byte inside a code-page character), the address's own bytes
/// in the encoding it was read in, which are the carried ones wherever it reads them back.
/// For a code page that agrees with ASCII, as the frames are ASCII bytes only there.
std::string CarriedBytes(std::string_view raw, size_t head, size_t tail, bool bar,
                         const PayloadText& address, const CodePage& codePage)
{
    const bool utf8 = address.encoding == TextEncoding::Utf8;
    if (raw.size() >= head + tail) {
        std::string_view cut = raw.substr(head, raw.size() - head - tail);
        if (bar)
            cut = cut.substr(0, cut.find('|'));
        const std::optional<std::u16string> read =
            utf8 ? DecodeUtf8(cut) : std::optional(codePage.toText(cut));
        if (read == address.text)
            return std::string(cut);
    }
    if (!utf8)
        return codePage.toBytes(address.text);
    std::string bytes;
    AppendUtf16(address.text, bytes);
    return bytes;
}

PayloadText DecodePayload(std::u16string_view payload, const CodePage& codePage, std::string& raw)
{
    // Decoded once: the bytes are read once, whichever reading wins.
    raw = Base64DecodeText(payload, codePage);
    return ReadPayload(raw, codePage);
}

/// One level of unwrapping; with `carried`, the address's bytes as the payload carried them
/// put there (without "http://" for RayFile, which the text has put back).
PayloadText Unwrap(LinkFormat format, std::u16string_view link, const CodePage& codePage,
                   std::string* carried = nullptr)
{
    link = TrimWhiteSpace(link);
    std::string raw;
    size_t frame = 0; // units cut from each end of the text
    bool bar = false;
    PayloadText d;
    switch (format) {
    case LinkFormat::Thunder: {
        d = DecodePayload(Payload(format, link, true), codePage, raw);
        if (d.text.size() < 4)
            return {};
        d.text.pop_back();
        d.text.pop_back();
        d.text.erase(0, 2);
        frame = 2;
        break;
    }
    case LinkFormat::FlashGet: {
        if (link.find(u'&') == std::u16string_view::npos)
            return {};
        d = DecodePayload(Payload(format, link, false), codePage, raw);
        if (d.text.size() < 2 * kFlashGetFrame.size())
            return {};
        d.text.resize(d.text.size() - kFlashGetFrame.size());
        d.text.erase(0, kFlashGetFrame.size());
        frame = kFlashGetFrame.size();
        break;
    }
    case LinkFormat::QQ:
        d = DecodePayload(Payload(format, link, true), codePage, raw);
        break;
    case LinkFormat::RayFile: {
        d = DecodePayload(Payload(format, link, true), codePage, raw);
        // Real RayFile links carry "|size|name" after the address.
        if (const size_t cut = d.text.find(u'|'); cut != std::u16string::npos)
            d.text.resize(cut);
        bar = true;
        if (carried && codePage.asciiCompatible())
            *carried = CarriedBytes(raw, 0, 0, bar, d, codePage);
        d.text.insert(0, kHttp);
        return d;
    }
    }
    if (carried && codePage.asciiCompatible())
        *carried = CarriedBytes(raw, frame, frame, bar, d, codePage);
    return d;
}

/// The frame of a format around decoded text or bytes stripped, as Unwrap does it.
template <typename String> void StripFrame(LinkFormat format, String& d, size_t start)
{
    const auto strip = [&](size_t head, size_t tail) {
        if (d.size() - start < head + tail) {
            d.resize(start);
            return;
        }
        // Moved down in place: erase() here made GCC warn of a loop it cannot bound.
        const size_t kept = d.size() - start - head - tail;
        std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(start + head), kept,
                    d.begin() + static_cast<std::ptrdiff_t>(start));
        d.resize(start + kept);
    };
    switch (format) {
    case LinkFormat::Thunder:
        strip(2, 2);
        break;
    case LinkFormat::FlashGet:
        strip(kFlashGetFrame.size(), kFlashGetFrame.size());
        break;
    case LinkFormat::QQ:
        break;
    case LinkFormat::RayFile:
        // Real RayFile links carry "|size|name" after the address.
        if (const size_t bar = d.find(static_cast<typename String::value_type>('|'), start);
            bar != String::npos)
            d.resize(bar);
        d.insert(start, String(kHttp.begin(), kHttp.end()));
        break;
    }
}

/// StripFrame of UTF-8 text that the code page's tables read: each of its characters is one
/// UTF-16 unit (they are all in the BMP), so characters are counted as Unwrap counts units.
void StripFrameUtf8(LinkFormat format, std::string& d, size_t start)
{
    size_t head = 0;
    if (format == LinkFormat::Thunder)
        head = 2;
    else if (format == LinkFormat::FlashGet)
        head = kFlashGetFrame.size();
    else
        return StripFrame(format, d, start); // nothing, or "|" and "http://": ASCII
    const size_t tail = head;
    size_t front = start;
    size_t k = 0;
    for (; k < head && front < d.size(); ++k) {
        const auto lead = static_cast<unsigned char>(d[front]);
        front += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    size_t back = d.size();
    size_t j = 0;
    for (; k == head && j < tail && back > front; ++j) {
        do
            --back;
        while ((static_cast<unsigned char>(d[back]) & 0xC0) == 0x80);
    }
    if (k < head || j < tail) {
        d.resize(start); // fewer characters than the frame has
        return;
    }
    std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(front), back - front,
                d.begin() + static_cast<std::ptrdiff_t>(start));
    d.resize(start + (back - front));
}

/// Recognize of UTF-8 text: the white space beyond ASCII that a link may carry (U+00A0,
/// U+3000) is trimmed from its front too.
bool RecognizeUtf8(std::string_view text, LinkFormat& format)
{
    for (;;) {
        if (text.starts_with("\xC2\xA0"))
            text.remove_prefix(2);
        else if (text.starts_with("\xE3\x80\x80"))
            text.remove_prefix(3);
        else if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80 &&
                 IsLinkWhiteSpace(Unit(text[0])))
            text.remove_prefix(1);
        else
            break;
    }
    // What is left begins with a character's first byte, never with the 0xA0 that Recognize
    // would take for a no-break space.
    return Recognize(text, format);
}

/// One level of unwrapping of an ASCII link, the address appended to `out` as UTF-8, as
/// Unwrap gives it. Bytes beyond ASCII are read as text (once) and the frame is stripped from
/// the text, which is put in `text` (`out` as it was), or with `text` null appended to `out`
/// as UTF-8 (read straight into UTF-8 where the code page's tables read it). TextPath, `out`
/// as it was, when that text is a link again: the text path unwraps it.
AsciiLinkAddress UnwrapAscii(LinkFormat format, std::string_view link, const CodePage& codePage,
                             std::string& out, std::u16string* text)
{
    link = Trim(link);
    const bool flashGet = format == LinkFormat::FlashGet;
    if (flashGet && link.find('&') == std::string_view::npos)
        return AsciiLinkAddress::Ascii; // none
    const size_t start = out.size();
    switch (AppendBase64DecodedData(Payload(format, link, !flashGet, true), out)) {
    case DecodedBytes::SymbolsBeyondAscii:
        return AsciiLinkAddress::TextPath;
    case DecodedBytes::Ascii:
        StripFrame(format, out, start);
        return AsciiLinkAddress::Ascii;
    case DecodedBytes::BeyondAscii:
        break;
    }
    // The bytes move out of `out`, which is to receive the address.
    constexpr size_t kOnStack = 2048;
    char onStack[kOnStack];
    std::string onHeap;
    const size_t size = out.size() - start;
    std::string_view bytes;
    if (size <= kOnStack) {
        std::memcpy(onStack, out.data() + start, size);
        bytes = std::string_view(onStack, size);
    } else {
        onHeap.assign(out, start, size);
        bytes = onHeap;
    }
    out.resize(start);
    LinkFormat inner;
    // ReadPayload reads bytes that are not UTF-8 in the code page.
    if (!text && !IsValidUtf8(bytes) && codePage.appendTextAsUtf8(bytes, out)) {
        StripFrameUtf8(format, out, start);
        if (RecognizeUtf8(std::string_view(out).substr(start), inner)) {
            out.resize(start);
            return AsciiLinkAddress::TextPath;
        }
        return AsciiLinkAddress::Text;
    }
    PayloadText read = ReadPayload(bytes, codePage);
    StripFrame(format, read.text, 0);
    if (Recognize(std::u16string_view(read.text), inner))
        return AsciiLinkAddress::TextPath;
    if (text)
        *text = std::move(read.text);
    else
        AppendUtf16(read.text, out);
    return AsciiLinkAddress::Text;
}

/// DecodeAsciiLink, an address beyond ASCII put in `text`, or with `text` null appended to
/// `ascii` as UTF-8.
AsciiLinkAddress DecodeAsciiLinkTo(LinkFormat format, std::string_view link,
                                   const CodePage& codePage, std::string& ascii,
                                   std::u16string* text)
{
    if (!codePage.asciiCompatible() || !IsAscii(link))
        return AsciiLinkAddress::TextPath;
    const size_t start = ascii.size();
    AsciiLinkAddress found = UnwrapAscii(format, link, codePage, ascii, text);
    // Only an ASCII address can be a link again: one beyond ASCII that is one went back.
    for (int depth = 1; depth < kMaxLinkDepth && found == AsciiLinkAddress::Ascii; ++depth) {
        const std::string_view address(ascii.data() + start, ascii.size() - start);
        if (!Recognize(address, format))
            break;
        const std::string inner(address);
        ascii.resize(start);
        found = UnwrapAscii(format, inner, codePage, ascii, text);
    }
    if (found == AsciiLinkAddress::TextPath)
        ascii.resize(start);
    return found;
}

/// The link of an address's bytes appended to `out` (UTF-16 or bytes). The frames are ASCII,
/// a byte a character, so the bytes of a framed address are the frame around the address's
/// bytes, and "http://" is its first seven bytes.
template <typename String>
bool AppendWrappedBytes(LinkFormat format, std::string_view bytes, bool http, String& out)
{
    std::string_view head, tail, suffix;
    switch (format) {
    case LinkFormat::Thunder:
        head = "AA";
        tail = "ZZ";
        break;
    case LinkFormat::FlashGet:
        head = tail = "[FLASHGET]";
        suffix = "&";
        break;
    case LinkFormat::QQ:
        break;
    case LinkFormat::RayFile:
        if (!http)
            return false;
        bytes.remove_prefix(kHttp.size());
        suffix = "/";
        break;
    }
    // The prefix in the string's own characters: a range of others would go through a copy.
    const auto& prefix = Info(format).prefix<typename String::value_type>(false);
    const size_t framedSize = head.size() + bytes.size() + tail.size();
    out.reserve(out.size() + prefix.size() + (framedSize + 2) / 3 * 4 + suffix.size());
    out.append(prefix);
    // The framed bytes on the stack for an address of everyday length: a line of links
    // makes three of these a line.
    constexpr size_t kOnStack = 1024;
    char onStack[kOnStack];
    std::string onHeap;
    char* framed = onStack;
    if (framedSize > kOnStack) {
        onHeap.resize(framedSize);
        framed = onHeap.data();
    }
    char* at = framed;
    for (std::string_view piece : {head, bytes, tail}) {
        if (!piece.empty()) // memcpy takes no null pointer, not even for nothing
            std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    AppendBase64OfBytes(std::string_view(framed, framedSize), out);
    for (const char c : suffix) // one character; append() of a range made GCC see overlaps
        out.push_back(static_cast<typename String::value_type>(c));
    return true;
}

PayloadText DecodeNested(LinkFormat format, std::u16string_view link, const CodePage& codePage,
                         std::string* carried = nullptr)
{
    PayloadText address = Unwrap(format, link, codePage, carried);
    LinkFormat inner = format;
    for (int depth = 1; depth < kMaxLinkDepth && RecognizeLink(address.text, inner); ++depth) {
        format = inner;
        address = Unwrap(format, address.text, codePage, carried);
    }
    if (carried && format == LinkFormat::RayFile && !address.text.empty())
        carried->insert(0, "http://");
    return address;
}

} // namespace

std::u16string_view TrimWhiteSpace(std::u16string_view text)
{
    return Trim(text);
}

bool IsLink(LinkFormat format, std::u16string_view text)
{
    return IsLinkOf(format, text);
}

bool RecognizeLink(std::u16string_view text, LinkFormat& format)
{
    return Recognize(text, format);
}

bool RecognizeAsciiLink(std::string_view text, LinkFormat& format)
{
    return Recognize(text, format);
}

bool AppendDecodedAsciiLink(LinkFormat format, std::string_view link, const CodePage& codePage,
                            std::string& out)
{
    return DecodeAsciiLinkTo(format, link, codePage, out, nullptr) != AsciiLinkAddress::TextPath;
}

AsciiLinkAddress DecodeAsciiLink(LinkFormat format, std::string_view link, const CodePage& codePage,
                                 std::string& ascii, std::u16string& text)
{
    return DecodeAsciiLinkTo(format, link, codePage, ascii, &text);
}

bool IsRealAddress(std::u16string_view text)
{
    for (std::u16string_view prefix : {u"http://", u"ftp://", u"https://", u"ed2k://", u"magnet:?"})
        if (text.starts_with(prefix))
            return true;
    return false;
}

std::u16string EncodeThunder(std::u16string_view address, const CodePage& codePage)
{
    return Wrap(LinkFormat::Thunder, u"AA", address, u"ZZ", u"", codePage);
}

std::u16string EncodeFlashGet(std::u16string_view address, const CodePage& codePage)
{
    return Wrap(LinkFormat::FlashGet, kFlashGetFrame, address, kFlashGetFrame, u"&", codePage);
}

std::u16string EncodeQQ(std::u16string_view address, const CodePage& codePage)
{
    return Wrap(LinkFormat::QQ, u"", address, u"", u"", codePage);
}

std::u16string EncodeRayFile(std::u16string_view address, const CodePage& codePage)
{
    if (!address.starts_with(kHttp))
        return {};
    return Wrap(LinkFormat::RayFile, u"", address.substr(kHttp.size()), u"", u"/", codePage);
}

std::u16string EncodeLink(LinkFormat format, std::u16string_view address, const CodePage& codePage)
{
    switch (format) {
    case LinkFormat::Thunder:
        return EncodeThunder(address, codePage);
    case LinkFormat::FlashGet:
        return EncodeFlashGet(address, codePage);
    case LinkFormat::QQ:
        return EncodeQQ(address, codePage);
    case LinkFormat::RayFile:
        return EncodeRayFile(address, codePage);
    }
    return {};
}

std::array<std::u16string, 4> EncodeLinks(std::u16string_view address, const CodePage& codePage,
                                          const LinkFormat* skip)
{
    std::array<std::u16string, 4> links;
    const auto wanted = [skip](LinkFormat format) { return !skip || *skip != format; };
    if (IsAscii(address) || !codePage.encodesCharacterByCharacter()) {
        for (LinkFormat format :
             {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile})
            if (wanted(format))
                links[static_cast<size_t>(format)] = EncodeLink(format, address, codePage);
        return links;
    }
    const std::string bytes = codePage.toBytes(address);
    for (LinkFormat format :
         {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile})
        if (wanted(format))
            AppendWrappedBytes(format, bytes, address.starts_with(kHttp),
                               links[static_cast<size_t>(format)]);
    return links;
}

bool AppendLinkOfBytes(LinkFormat format, std::string_view addressBytes, bool http,
                       std::string& out)
{
    return AppendWrappedBytes(format, addressBytes, http, out);
}

std::u16string DecodeLink(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(format, link, codePage).text;
}

PayloadText DecodeLinkRead(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(format, link, codePage);
}

CarriedAddress DecodeLinkCarried(LinkFormat format, std::u16string_view link,
                                 const CodePage& codePage)
{
    CarriedAddress carried;
    carried.address = DecodeNested(format, link, codePage, &carried.bytes);
    if (carried.address.text.empty())
        carried.bytes.clear();
    return carried;
}

std::u16string EncodeLinkOfBytes(LinkFormat format, std::string_view addressBytes, bool http)
{
    std::u16string link;
    AppendWrappedBytes(format, addressBytes, http, link);
    return link;
}

std::u16string DecodeThunder(std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(LinkFormat::Thunder, link, codePage).text;
}

std::u16string DecodeFlashGet(std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(LinkFormat::FlashGet, link, codePage).text;
}

std::u16string DecodeQQ(std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(LinkFormat::QQ, link, codePage).text;
}

std::u16string DecodeRayFile(std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(LinkFormat::RayFile, link, codePage).text;
}

} // namespace kolvenar
