// SPDX-License-Identifier: MIT
#include "resolvers/namiextract.h"

#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/urlcanonicalize.h"

#include <algorithm>
#include <cctype>

namespace kolvenar {
namespace {

constexpr std::u16string_view kStartMarker = u"href=javascript:AddLink('";
constexpr std::u16string_view kEndMarker = u"');>米人专用链接</a>";

// Only so much of a page is searched for its meta charset.
constexpr size_t kMetaScanLimit = 4096;

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isCharsetNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
}

/// The value after the first "charset" followed by '=' in `text`, lower-cased.
std::string charsetIn(std::string_view text)
{
    const std::string lower = lowerAscii(text);
    for (size_t at = lower.find("charset"); at != std::string::npos;
         at = lower.find("charset", at + 1)) {
        size_t i = at + 7;
        while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t'))
            ++i;
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() &&
               (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '"' || lower[i] == '\''))
            ++i;
        size_t end = i;
        while (end < lower.size() && isCharsetNameByte(static_cast<unsigned char>(lower[end])))
            ++end;
        if (end > i)
            return lower.substr(i, end - i);
    }
    return {};
}

/// The charset of the first meta tag that names one.
std::string metaCharset(std::string_view page)
{
    const std::string lower = lowerAscii(page.substr(0, std::min(page.size(), kMetaScanLimit)));
    for (size_t at = lower.find("<meta"); at != std::string::npos;
         at = lower.find("<meta", at + 1)) {
        const size_t close = lower.find('>', at);
        const std::string tag =
            lower.substr(at, close == std::string::npos ? std::string::npos : close - at);
        std::string charset = charsetIn(tag);
        if (!charset.empty())
            return charset;
    }
    return {};
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= bytes.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::u16string decodeAs(std::string_view charset, std::string_view body, bool& decoded)
{
    decoded = false;
    if (charset.empty())
        return {};
    // Pages labelled GB2312 are written in its superset GBK, as browsers read them.
    const bool gbFamily = charset == "gb2312" || charset == "gb_2312-80" || charset == "x-gbk";
    const CodePage declared{gbFamily ? std::string("GBK") : std::string(charset)};
    if (!declared.valid())
        return {};
    decoded = true;
    return declared.toText(body);
}

} // namespace

std::u16string NamiSharePrefix(std::string_view namiHost)
{
    return u"http://" + std::u16string(namiHost.begin(), namiHost.end()) + u"/d/";
}

bool IsNamiShareLink(std::u16string_view text7, std::string_view namiHost)
{
    if (text7.empty())
        return false;
    const std::u16string prefix = NamiSharePrefix(namiHost);
    if (text7.size() < prefix.size())
        return false;
    const std::u16string_view head = text7.substr(0, prefix.size());
    const std::u16string_view rest = std::u16string_view(prefix).substr(7);
    return (head.substr(0, 7) == u"http://" || head.substr(0, 7) == u"Http://") &&
           head.substr(7) == rest;
}

Message NamiInvalidLinkMessage()
{
    return Message{u"请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！", u"Kolvenar提示",
                   MessageIcon::Information};
}

Message NamiFailedMessage()
{
    return Message{u"提取纳米链接失败，请稍候重试！", u"Kolvenar提示", MessageIcon::Information};
}

NamiExtraction ExtractNamiLink(std::u16string_view pageSource, const CodePage& codePage)
{
    NamiExtraction outcome;
    const size_t start = pageSource.find(kStartMarker);
    const size_t end = start == std::u16string_view::npos ? std::u16string_view::npos
                                                          : pageSource.find(kEndMarker);
    // An end marker standing before the link's first character leaves nothing to cut.
    if (end != std::u16string_view::npos && end > start + kStartMarker.size())
        outcome.namitext1 = std::u16string(
            pageSource.substr(start + kStartMarker.size(), end - start - kStartMarker.size()));

    if (outcome.namitext1.empty()) {
        outcome.message = NamiFailedMessage();
        return outcome;
    }
    outcome.namitext2 = CanonicalizeUrl(outcome.namitext1, UrlEscapeUnsafe, codePage);
    outcome.namitext3 = CanonicalizeUrl(*outcome.namitext2, UrlUnescape, codePage);
    outcome.text1 = CanonicalizeUrl(*outcome.namitext2, UrlUnescape, codePage);
    return outcome;
}

std::u16string DecodePage(const net::HttpResponse& response, const CodePage& codePage)
{
    const std::string_view body = response.body;
    bool decoded = false;
    std::u16string text = decodeAs(charsetIn(response.contentType), body, decoded);
    if (decoded)
        return text;
    text = decodeAs(metaCharset(body), body, decoded);
    if (decoded)
        return text;
    if (isValidUtf8(body)) {
        const CodePage utf8{"UTF-8"};
        if (utf8.valid())
            return utf8.toText(body);
    }
    return codePage.toText(body);
}

std::u16string FetchNamiPage(net::HttpClient* session, std::u16string_view link,
                             const CodePage& codePage, std::chrono::milliseconds timeout)
{
    if (!session)
        return {};
    net::HttpRequest request;
    request.method = "GET";
    // As a browser's request object would: spaces and other unsafe bytes of a pasted
    // link go out escaped, escapes already in it stay as they are.
    const std::optional<std::string> url =
        CanonicalizeUrlBytes(codePage.toBytes(link), UrlEscapeUnsafe);
    if (!url)
        return {};
    request.url = *url;
    request.headers = {"Accept: */*"};
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    request.totalTimeout = timeout;
    const net::HttpResponse response = session->perform(request);
    if (!response.answered())
        return {};
    return DecodePage(response, codePage);
}

} // namespace kolvenar
