// SPDX-License-Identifier: MIT
#include "resolvers/namiextract.h"

#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/urlcanonicalize.h"
#include "resolvers/answerbounds.h"
#include "resolvers/answertext.h"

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
    return DecodeAnswerText(response.contentType, response.body, codePage,
                            metaCharset(response.body));
}

NetdiskAnswer FetchNamiAnswer(net::HttpClient* session, std::u16string_view link,
                              const CodePage& codePage, std::chrono::milliseconds timeout)
{
    NetdiskAnswer answer;
    if (!session) {
        answer.error = net::HttpError::NoSession;
        return answer;
    }
    net::HttpRequest request;
    request.method = "GET";
    // As a browser's request object would: spaces and other unsafe bytes of a pasted
    // link go out escaped, escapes already in it stay as they are.
    const std::optional<std::string> url =
        CanonicalizeUrlBytes(codePage.toBytes(link), UrlEscapeUnsafe);
    if (!url) {
        answer.error = net::HttpError::InvalidUrl;
        return answer;
    }
    request.url = *url;
    request.headers = {"Accept: */*"};
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    request.totalTimeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.maxRedirects = kMaxRedirects;
    const net::HttpResponse response = session->perform(request);
    answer.error = response.error;
    answer.status = response.status;
    if (response.answered())
        answer.text = DecodePage(response, codePage);
    return answer;
}

std::u16string FetchNamiPage(net::HttpClient* session, std::u16string_view link,
                             const CodePage& codePage, std::chrono::milliseconds timeout)
{
    return FetchNamiAnswer(session, link, codePage, timeout).text;
}

} // namespace kolvenar
