// SPDX-License-Identifier: MIT
#include "core/linkcodecs.h"

#include "core/base64.h"
#include "core/payloadtext.h"
#include "platform/asciitext.h"

#include <array>

namespace kolvenar {

namespace {

constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kFlashGetFrame = u"[FLASHGET]";
constexpr int kMaxLinkDepth = 3;

struct FormatInfo {
    std::u16string_view written;
    std::u16string_view alternative; // the capitalised prefix also recognised, or empty
};

constexpr std::array<FormatInfo, 4> kFormats = {{
    {u"thunder://", u"Thunder://"},
    {u"flashget://", u"Flashget://"},
    {u"qqdl://", u""},
    {u"fs2you://", u"Fs2you://"},
}};

const FormatInfo& Info(LinkFormat format)
{
    return kFormats[static_cast<size_t>(format)];
}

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

/// The Base64 text of a link: after the first "://", up to the first "&" (and, unless
/// only "&" ends it, the first white space). The "&" itself is never data: inside an
/// unpadded payload it would turn into a stray byte at the end.
std::u16string_view Payload(LinkFormat format, std::u16string_view link, bool endsAtWhiteSpace)
{
    // Each prefix ends with the link's first "://".
    const FormatInfo& info = Info(format);
    size_t start = 0;
    if (link.starts_with(info.written)) {
        start = info.written.size();
    } else if (!info.alternative.empty() && link.starts_with(info.alternative)) {
        start = info.alternative.size();
    } else {
        const size_t scheme = link.find(u"://");
        if (scheme == std::u16string_view::npos)
            return {};
        start = scheme + 3;
    }
    std::u16string_view payload = link.substr(start);
    // Every Base64 symbol lies between "&" and U+00A0, so whole blocks of them are
    // passed with one branch; the block that holds the end is searched one by one.
    constexpr size_t kBlock = 16;
    size_t end = 0;
    for (; end + kBlock <= payload.size(); end += kBlock) {
        unsigned stop = 0;
        for (size_t k = 0; k < kBlock; ++k) {
            const char16_t c = payload[end + k];
            stop |= static_cast<unsigned>(c <= u'&') | static_cast<unsigned>(c >= u'\u00A0');
        }
        if (stop)
            break;
    }
    for (; end < payload.size(); ++end) {
        const char16_t c = payload[end];
        if (c == u'&' || (endsAtWhiteSpace && IsLinkWhiteSpace(c)))
            break;
    }
    return payload.substr(0, end);
}

PayloadText DecodePayload(std::u16string_view payload, const CodePage& codePage)
{
    PayloadText read{Base64DecodeWith(payload, codePage, ReadPayloadText)};
    // Only text beyond ASCII had a reading to choose; it is rare enough to decode again.
    if (!IsAscii(read.text))
        read = ReadPayload(Base64DecodeText(payload, codePage), codePage);
    return read;
}

/// One level of unwrapping.
PayloadText Unwrap(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    link = TrimWhiteSpace(link);
    switch (format) {
    case LinkFormat::Thunder: {
        PayloadText d = DecodePayload(Payload(format, link, true), codePage);
        if (d.text.size() < 4)
            return {};
        d.text.pop_back();
        d.text.pop_back();
        d.text.erase(0, 2);
        return d;
    }
    case LinkFormat::FlashGet: {
        if (link.find(u'&') == std::u16string_view::npos)
            return {};
        PayloadText d = DecodePayload(Payload(format, link, false), codePage);
        if (d.text.size() < 2 * kFlashGetFrame.size())
            return {};
        d.text.resize(d.text.size() - kFlashGetFrame.size());
        d.text.erase(0, kFlashGetFrame.size());
        return d;
    }
    case LinkFormat::QQ:
        return DecodePayload(Payload(format, link, true), codePage);
    case LinkFormat::RayFile: {
        PayloadText d = DecodePayload(Payload(format, link, true), codePage);
        // Real RayFile links carry "|size|name" after the address.
        if (const size_t bar = d.text.find(u'|'); bar != std::u16string::npos)
            d.text.resize(bar);
        d.text.insert(0, kHttp);
        return d;
    }
    }
    return {};
}

PayloadText DecodeNested(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    PayloadText address = Unwrap(format, link, codePage);
    for (int depth = 1; depth < kMaxLinkDepth && RecognizeLink(address.text, format); ++depth)
        address = Unwrap(format, address.text, codePage);
    return address;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return !prefix.empty() && text.starts_with(prefix);
}

} // namespace

std::u16string_view TrimWhiteSpace(std::u16string_view text)
{
    while (!text.empty() && IsLinkWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsLinkWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsLink(LinkFormat format, std::u16string_view text)
{
    text = TrimWhiteSpace(text);
    const FormatInfo& info = Info(format);
    return StartsWith(text, info.written) || StartsWith(text, info.alternative);
}

bool RecognizeLink(std::u16string_view text, LinkFormat& format)
{
    for (LinkFormat f :
         {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile}) {
        if (IsLink(f, text)) {
            format = f;
            return true;
        }
    }
    return false;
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

std::u16string DecodeLink(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(format, link, codePage).text;
}

PayloadText DecodeLinkRead(LinkFormat format, std::u16string_view link, const CodePage& codePage)
{
    return DecodeNested(format, link, codePage);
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
