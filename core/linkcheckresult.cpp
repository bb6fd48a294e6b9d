// SPDX-License-Identifier: MIT
#include "core/linkcheckresult.h"

#include "core/filenames.h"
#include "platform/httpclient.h"
#include "text/asciitext.h"
#include "text/translate.h"

#include <array>
#include <cctype>
#include <charconv>

namespace kolvenar {

namespace {

/// The value of the last header of that name; null when there is none.
const std::string* Header(const net::HttpResponse& answer, std::string_view name)
{
    // The loop has no early exit, so a later header of the same name replaces an earlier one. The
    // pointer leads into `answer` and is good only while that lives.
    const std::string* found = nullptr;
    for (const net::HttpHeader& header : answer.headers) {
        if (EqualsIgnoringAsciiCase(header.name, name))
            found = &header.value;
    }
    return found;
}

/// A decimal count of bytes; -1 when the text is not one.
long long ByteCount(std::string_view text)
{
    long long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and reports success, so "123abc" is
    // caught only by the check of `end`. It also takes a leading minus, hence the test for a
    // negative value. Empty text and a number too large for long long come back as errors.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return -1;
    return value;
}

/// The total of "bytes 0-0/12345"; -1 when it is unknown ("*") or the value is not one.
long long ContentRangeTotal(std::string_view value)
{
    const size_t slash = value.rfind('/');
    if (slash == std::string_view::npos)
        return -1;
    return ByteCount(value.substr(slash + 1));
}

// A missing header counts as no. "none, bytes" gives "none" first, then " bytes", which matches
// once its space is trimmed.
bool AcceptsByteRanges(const std::string* value)
{
    if (!value)
        return false;
    // A list of range units: "bytes", "none", or others.
    std::string_view rest = *value;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view unit = rest.substr(0, comma);
        while (!unit.empty() && unit.front() == ' ')
            unit.remove_prefix(1);
        while (!unit.empty() && unit.back() == ' ')
            unit.remove_suffix(1);
        if (EqualsIgnoringAsciiCase(unit, "bytes"))
            return true;
        // This ends the loop after the last unit: npos + 1 wraps to 0, so the step below would
        // remove nothing and the loop would never end.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

// "text/html ; charset=utf-8" gives "text/html". Without a semicolon the whole value is kept, less
// its trailing blanks.
std::string MediaType(std::string_view contentType)
{
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    return std::string(type);
}

LinkState StateOfFailure(net::HttpError error)
{
    switch (error) {
    case net::HttpError::Timeout:
        return LinkState::Timeout;
    case net::HttpError::ConnectFailed:
    case net::HttpError::SecureConnectFailed:
        return LinkState::Unreachable;
    // An aborted request lands here too; the callers tell it apart through `cancelled`.
    default:
        return LinkState::Unknown;
    }
}

LinkState StateOfStatus(long status)
{
    if (status >= 200 && status < 300)
        return LinkState::Ok;
    if (status == 404 || status == 410)
        return LinkState::Gone;
    if (status == 401 || status == 403)
        return LinkState::Denied;
    if (status >= 500 && status < 600)
        return LinkState::ServerError;
    // Redirects that were not followed and the remaining 4xx codes, such as 429, end here.
    return LinkState::Unknown;
}

/// The name from the address that answered; where it names none, from the one asked.
void NameFromAddress(const std::string& finalAddress, const CheckTarget& target,
                     const CodePage& codePage, LinkCheckResult& result)
{
    // An address a redirect led to came from the server, in bytes of its own choosing:
    // UTF-8 where they are, else the code page.
    if (finalAddress != target.address)
        result.name = AddressFileName(finalAddress, TextEncoding::Utf8, codePage);
    // Without a redirect the name is still empty here, so the address is read in the target's own
    // encoding.
    if (result.name.empty())
        result.name = AddressFileName(target.address, target.encoding, codePage);
    result.nameSource = NameSource::Address;
}

} // namespace

std::string_view LinkStateText(LinkState state)
{
    // Indexed by the enum's value, so the order and the count must follow LinkState.
    static constexpr std::array<std::string_view, 7> kTexts = {
        KTR_NOOP("可下载"), KTR_NOOP("已失效"),   KTR_NOOP("拒绝访问"), KTR_NOOP("服务器错误"),
        KTR_NOOP("超时"),   KTR_NOOP("无法连接"), KTR_NOOP("未知")};
    return Tr(kTexts[static_cast<size_t>(state)]);
}

std::string_view LinkStateKey(LinkState state)
{
    // In the order of LinkState as well. These words skip Tr, so scripts see the same ones in any
    // language.
    static constexpr std::array<std::string_view, 7> kKeys = {
        "ok", "gone", "denied", "server", "timeout", "unreachable", "unknown"};
    return kKeys[static_cast<size_t>(state)];
}

LinkCheckResult ClassifyHttpAnswer(const net::HttpResponse& answer, const CheckTarget& target,
                                   const CodePage& codePage)
{
    LinkCheckResult result;
    result.http = answer.status;
    result.finalAddress = answer.effectiveUrl.empty() ? target.address : answer.effectiveUrl;
    result.cancelled = answer.error == net::HttpError::Aborted;
    // Set before the early returns, so a failed check still has a name to show.
    NameFromAddress(result.finalAddress, target, codePage, result);
    if (!answer.answered()) {
        result.state = StateOfFailure(answer.error);
        return result;
    }
    result.state = StateOfStatus(answer.status);
    if (result.state != LinkState::Ok)
        return result; // the length, type and name of an error page are not the file's
    // The Content-Length of a 206 counts only the part sent, one byte for "bytes=0-0", so the
    // file's size is taken from Content-Range: "bytes 0-0/12345" gives 12345.
    if (answer.status == 206) {
        if (const std::string* range = Header(answer, "Content-Range"))
            result.size = ContentRangeTotal(*range);
        result.resumable = true;
    } else if (const std::string* length = Header(answer, "Content-Length")) {
        result.size = ByteCount(*length);
    }
    result.resumable = result.resumable || AcceptsByteRanges(Header(answer, "Accept-Ranges"));
    if (const std::string* type = Header(answer, "Content-Type"))
        result.type = MediaType(*type);
    if (const std::string* disposition = Header(answer, "Content-Disposition")) {
        // An empty name from the header leaves the address's name and its source in place.
        if (std::string name = ContentDispositionName(*disposition, codePage); !name.empty()) {
            result.name = std::move(name);
            result.nameSource = NameSource::Server;
        }
    }
    return result;
}

// `http` stays 0 here even when the server replied with a code, as that code is no HTTP status.
LinkCheckResult ClassifyFtpAnswer(const net::HttpResponse& answer, const CheckTarget& target,
                                  const CodePage& codePage)
{
    LinkCheckResult result;
    result.finalAddress = target.address;
    result.cancelled = answer.error == net::HttpError::Aborted;
    NameFromAddress(target.address, target, codePage, result);
    if (answer.answered()) {
        result.state = LinkState::Ok;
        result.size = answer.contentLength;
        return result;
    }
    // The server's reply says why: 550 no such file, 530 not logged in.
    if (answer.status == 550)
        result.state = LinkState::Gone;
    else if (answer.status == 530)
        result.state = LinkState::Denied;
    else
        result.state = StateOfFailure(answer.error);
    return result;
}

bool NeedsRangeRequest(const net::HttpResponse& head)
{
    // A HEAD that got no answer is not followed by a GET; its failure is the result.
    if (!head.answered())
        return false;
    if (head.status == 405 || head.status == 501)
        return true;
    // Only the header's presence counts, not whether its value can be read. Other statuses, such
    // as 404, already settle the state.
    return head.status >= 200 && head.status < 300 && !Header(head, "Content-Length");
}

} // namespace kolvenar
