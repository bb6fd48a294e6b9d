// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"
#include "platform/messagebox.h"
#include "resolvers/answerbounds.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The Nami share-link prefix, "http://" + the Nami download host + "/d/".
std::u16string NamiSharePrefix(std::string_view namiHost);

/// Whether `Text7` holds a Nami share link: it begins with the prefix, its scheme
/// written "http://" or "Http://" (exact case otherwise).
bool IsNamiShareLink(std::u16string_view text7, std::string_view namiHost);

/// "请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！", title "Kolvenar提示".
Message NamiInvalidLinkMessage();
/// "提取纳米链接失败，请稍候重试！", title "Kolvenar提示".
Message NamiFailedMessage();

/// What the page source does to the window. `namitext1` is always written (the empty
/// text when no link could be cut, so an earlier link is never reused); the others only
/// when a link was found, in the order namitext2, namitext3, Text1.
struct NamiExtraction {
    std::u16string namitext1;
    std::optional<std::u16string> namitext2;
    std::optional<std::u16string> namitext3;
    std::optional<std::u16string> text1;
    std::optional<Message> message;

    bool operator==(const NamiExtraction&) const = default;
};

/// Cuts the address out of the page source between "href=javascript:AddLink('" and
/// "');>米人专用链接</a>" (both first occurrences, searched from the start), escapes
/// then unescapes it.
NamiExtraction ExtractNamiLink(std::u16string_view pageSource, const CodePage& codePage);

/// ExtractNamiLink of DecodePage(page), without decoding the page: the markers are looked
/// for in its bytes where its code page allows that (UTF-8, the code pages of single and
/// double bytes), and only the link is decoded. Other code pages take the text's way.
NamiExtraction ExtractNamiLink(const net::HttpResponse& page, const CodePage& codePage);

/// The first `units` UTF-16 units of DecodePage(page) (all of them when there are fewer),
/// decoding no more of the page than it takes where the page's code page allows that.
std::u16string DecodePageStart(const net::HttpResponse& page, const CodePage& codePage,
                               size_t units);

/// The page's text: decoded by the charset the answer declares (Content-Type header,
/// then a meta tag), else as UTF-8 when it is valid UTF-8, else through the code page.
std::u16string DecodePage(const net::HttpResponse& response, const CodePage& codePage);

/// Fetches the share page (GET of the link, following up to five redirects): its text, the
/// empty text when no answer came or the page was over kMaxAnswerBytes. `timeout` bounds
/// each phase and the whole fetch.
NetdiskAnswer FetchNamiAnswer(net::HttpClient* session, std::u16string_view link,
                              const CodePage& codePage,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds{60000});

/// The share page as FetchNamiAnswer fetches it, not decoded: `answer` without its text,
/// and the answer, whose body is empty unless the page came whole.
struct NamiPageAnswer {
    NetdiskAnswer answer;
    net::HttpResponse page;
};
NamiPageAnswer
FetchNamiPageAnswer(net::HttpClient* session, std::u16string_view link, const CodePage& codePage,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds{60000});

/// The text of FetchNamiAnswer.
std::u16string FetchNamiPage(net::HttpClient* session, std::u16string_view link,
                             const CodePage& codePage,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds{60000});

} // namespace kolvenar
