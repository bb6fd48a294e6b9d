// SPDX-License-Identifier: MIT
#include "core/linkcheck.h"

#include "core/inlinelinks.h"
#include "platform/httpclient.h"

#include <algorithm>
#include <cctype>

namespace kolvenar {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool IsHttp(std::string_view address)
{
    return address.starts_with("http://") || address.starts_with("https://");
}

/// The request for `target` within what is left of the address's time.
net::HttpRequest Request(const CheckTarget& target, const LinkCheckOptions& options,
                         Clock::time_point deadline,
                         const std::shared_ptr<const std::atomic<bool>>& cancel)
{
    net::HttpRequest request;
    request.url = target.address;
    request.method = "HEAD";
    request.maxRedirects = options.maxRedirects;
    request.keepHeaders = true;
    request.cancel = cancel;
    const auto left = std::max(milliseconds(1),
                               std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
    // One bound for the whole of it: a server dripping its headers a byte at a time is as
    // late as one that says nothing.
    request.totalTimeout = left;
    request.connectTimeout = left;
    request.sendTimeout = milliseconds(0);
    request.receiveTimeout = milliseconds(0);
    return request;
}

LinkCheckResult Cancelled(const CheckTarget& target)
{
    LinkCheckResult result;
    result.finalAddress = target.address;
    result.cancelled = true;
    return result;
}

} // namespace

LinkCheckResult CheckAddress(net::HttpClient& client, const CheckTarget& target,
                             const CodePage& codePage, const LinkCheckOptions& options,
                             const std::shared_ptr<const std::atomic<bool>>& cancel)
{
    if (std::optional<LinkCheckResult> inline_ = ReadInlineLink(target, codePage))
        return *inline_;
    if (cancel && cancel->load())
        return Cancelled(target);
    const Clock::time_point deadline = Clock::now() + options.perAddress;
    if (target.address.starts_with("ftp://")) {
        net::HttpRequest request = Request(target, options, deadline, cancel);
        request.allowFtp = true;
        request.maxRedirects = 0;
        return ClassifyFtpAnswer(client.perform(request), target, codePage);
    }
    if (!IsHttp(target.address)) {
        LinkCheckResult result;
        result.finalAddress = target.address;
        return result;
    }
    const net::HttpResponse head = client.perform(Request(target, options, deadline, cancel));
    if (!NeedsRangeRequest(head) || Clock::now() >= deadline)
        return ClassifyHttpAnswer(head, target, codePage);
    // The first byte only, and the transfer ends as its body begins: a server that ignores
    // the range sends nothing more than that either.
    net::HttpRequest range = Request(target, options, deadline, cancel);
    range.method = "GET";
    range.headers.push_back("Range: bytes=0-0");
    range.stopAtBody = true;
    const net::HttpResponse get = client.perform(range);
    // A HEAD that answered for the file stands when the GET gets nothing better.
    if (!get.answered() && head.status >= 200 && head.status < 300 &&
        get.error != net::HttpError::Aborted)
        return ClassifyHttpAnswer(head, target, codePage);
    return ClassifyHttpAnswer(get, target, codePage);
}

std::string CheckHost(std::string_view address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos || address.starts_with("ed2k://"))
        return {};
    std::string_view authority = address.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Credentials are not part of the host.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string host(authority);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

} // namespace kolvenar
