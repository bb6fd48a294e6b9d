// SPDX-License-Identifier: MIT
#include "resolvers/namiextract.h"

#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/net/urlcanonicalize.h"
#include "platform/textinbytes.h"
#include "resolvers/answerbounds.h"
#include "resolvers/answertext.h"
#include "text/translate.h"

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

/// The charset of the first meta tag that names one.
std::string metaCharset(std::string_view page)
{
    const std::string lower = lowerAscii(page.substr(0, std::min(page.size(), kMetaScanLimit)));
    for (size_t at = lower.find("<meta"); at != std::string::npos;
         at = lower.find("<meta", at + 1)) {
        const size_t close = lower.find('>', at);
        const std::string tag =
            lower.substr(at, close == std::string::npos ? std::string::npos : close - at);
        std::string charset = CharsetIn(tag);
        if (!charset.empty())
            return charset;
    }
    return {};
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
    return Message{KTR(u"请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！"),
                   KTR(u"Kolvenar提示"), MessageIcon::Information};
}

Message NamiFailedMessage()
{
    return Message{KTR(u"提取纳米链接失败，请稍候重试！"), KTR(u"Kolvenar提示"),
                   MessageIcon::Information};
}

namespace {

/// Escapes then unescapes the cut-out link, or the failure message when there is none.
NamiExtraction canonicalized(std::u16string link, const CodePage& codePage)
{
    NamiExtraction outcome;
    outcome.namitext1 = std::move(link);
    if (outcome.namitext1.empty()) {
        outcome.message = NamiFailedMessage();
        return outcome;
    }
    outcome.namitext2 = CanonicalizeUrl(outcome.namitext1, UrlEscapeUnsafe, codePage);
    outcome.namitext3 = CanonicalizeUrl(*outcome.namitext2, UrlUnescape, codePage);
    outcome.text1 = CanonicalizeUrl(*outcome.namitext2, UrlUnescape, codePage);
    return outcome;
}

/// The code page the page is read with, as DecodePage reads it.
AnswerCodePage pageCodePage(const net::HttpResponse& page, const CodePage& codePage)
{
    return AnswerCodePage(page.contentType, page.body, codePage, metaCharset(page.body));
}

} // namespace

NamiExtraction ExtractNamiLink(std::u16string_view pageSource, const CodePage& codePage)
{
    const size_t start = pageSource.find(kStartMarker);
    const size_t end = start == std::u16string_view::npos ? std::u16string_view::npos
                                                          : pageSource.find(kEndMarker);
    // An end marker standing before the link's first character leaves nothing to cut.
    std::u16string link;
    if (end != std::u16string_view::npos && end > start + kStartMarker.size())
        link = pageSource.substr(start + kStartMarker.size(), end - start - kStartMarker.size());
    return canonicalized(std::move(link), codePage);
}

NamiExtraction ExtractNamiLink(const net::HttpResponse& page, const CodePage& codePage)
{
    const AnswerCodePage pageCode = pageCodePage(page, codePage);
    const std::optional<TextInBytes> startMarker =
        TextInBytes::Prepare(pageCode.get(), kStartMarker);
    const std::optional<TextInBytes> endMarker = TextInBytes::Prepare(pageCode.get(), kEndMarker);
    if (!startMarker || !endMarker)
        return ExtractNamiLink(pageCode.get().toText(page.body), codePage);
    // Both markers begin and end with ASCII and the link between them starts and ends where
    // characters do, so the link's bytes decode to the text the whole page would hold there.
    const std::string_view body = page.body;
    const size_t start = startMarker->findIn(body);
    const size_t end = start == TextInBytes::npos ? TextInBytes::npos : endMarker->findIn(body);
    const size_t length = startMarker->bytes().size();
    std::u16string link;
    if (end != TextInBytes::npos && end > start + length)
        link = pageCode.get().toText(body.substr(start + length, end - start - length));
    return canonicalized(std::move(link), codePage);
}

std::u16string DecodePageStart(const net::HttpResponse& page, const CodePage& codePage,
                               size_t units)
{
    const AnswerCodePage pageCode = pageCodePage(page, codePage);
    const CodePage& reader = pageCode.get();
    const std::string_view body = page.body;
    std::u16string text;
    if (!reader.isUtf8() && !reader.decodingTable()) {
        text = reader.toText(body);
    } else {
        // A character takes at most four bytes and a cut one turns into no more than four
        // units, so a prefix that gives four units beyond `units` reads right up to them.
        for (size_t bytes = std::min(body.size(), units + 16);;
             bytes = std::min(body.size(), bytes * 2)) {
            text = reader.toText(body.substr(0, bytes));
            if (bytes == body.size() || text.size() >= units + 4)
                break;
        }
    }
    if (text.size() > units)
        text.resize(units);
    return text;
}

std::u16string DecodePage(const net::HttpResponse& response, const CodePage& codePage)
{
    return pageCodePage(response, codePage).get().toText(response.body);
}

NamiPageAnswer FetchNamiPageAnswer(net::HttpClient* session, std::u16string_view link,
                                   const CodePage& codePage, std::chrono::milliseconds timeout)
{
    NamiPageAnswer result;
    NetdiskAnswer& answer = result.answer;
    if (!session) {
        answer.error = result.page.error = net::HttpError::NoSession;
        return result;
    }
    net::HttpRequest request;
    request.method = "GET";
    // As a browser's request object would: spaces and other unsafe bytes of a pasted
    // link go out escaped, escapes already in it stay as they are.
    const std::optional<std::string> url =
        CanonicalizeUrlBytes(codePage.toBytes(link), UrlEscapeUnsafe);
    if (!url) {
        answer.error = result.page.error = net::HttpError::InvalidUrl;
        return result;
    }
    request.url = *url;
    request.headers = {"Accept: */*"};
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    request.totalTimeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.maxRedirects = kMaxRedirects;
    result.page = session->perform(request);
    answer.error = result.page.error;
    answer.status = result.page.status;
    // A page that broke off is no page: it reads as the empty text.
    if (!result.page.answered())
        std::string().swap(result.page.body);
    return result;
}

NetdiskAnswer FetchNamiAnswer(net::HttpClient* session, std::u16string_view link,
                              const CodePage& codePage, std::chrono::milliseconds timeout)
{
    NamiPageAnswer fetched = FetchNamiPageAnswer(session, link, codePage, timeout);
    if (fetched.page.answered())
        fetched.answer.text = DecodePage(fetched.page, codePage);
    return fetched.answer;
}

std::u16string FetchNamiPage(net::HttpClient* session, std::u16string_view link,
                             const CodePage& codePage, std::chrono::milliseconds timeout)
{
    return FetchNamiAnswer(session, link, codePage, timeout).text;
}

} // namespace kolvenar
