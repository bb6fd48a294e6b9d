// SPDX-License-Identifier: MIT
#include "resolvers/pickcoderequest.h"

#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/mousepointer.h"
#include "platform/settings.h"
#include "resolvers/answertext.h"

namespace kolvenar {
namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Walks bytes, not characters, so a pick code is escaped in whatever code page toBytes used. A
// space (0x20) has the high half 2 and the low half 0 and becomes "%20"; a percent sign is escaped
// as well, so text that already holds escapes is escaped a second time.
std::string percentEncode(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative; without this cast the shift below
        // would index in front of kHex.
        const auto c = static_cast<unsigned char>(byte);
        if (isUnreserved(c)) {
            out.push_back(byte);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// A body that broke off after the status line still counts: the bytes read before
// the failure are the answer.
bool hasBody(const net::HttpResponse& response)
{
    if (response.answered())
        return true;
    // Any other error yields no text, even when a status line was read.
    return response.status != 0 && (response.error == net::HttpError::ReceiveFailed ||
                                    response.error == net::HttpError::Timeout);
}

} // namespace

// Both variable parts are escaped, so an "&" or "=" in either cannot start another query
// parameter.
std::string PickCodeObjectName(std::u16string_view pickCode, std::string_view checksumToken,
                               const CodePage& codePage)
{
    std::string name = "/?ct=upload_api&ac=get_pick_code_info&pickcode=";
    name += percentEncode(codePage.toBytes(pickCode));
    name += "&checksum=";
    name += percentEncode(checksumToken);
    name += "&version=1164";
    return name;
}

PickCodeAnswer FetchPickCodeInfo(net::HttpClient* session, std::u16string_view pickCode,
                                 const Settings& settings, const CodePage& codePage,
                                 MousePointer& pointer, std::chrono::milliseconds phaseTimeout,
                                 std::chrono::milliseconds wholeBound)
{
    using Clock = std::chrono::steady_clock;
    // Stands before the first return, so the hourglass covers every way out of the function.
    HourglassScope hourglass(pointer);
    PickCodeAnswer answer;
    if (!session) {
        answer.error = net::HttpError::NoSession;
        return answer;
    }
    // One deadline is shared by the first request and all its resends. The steady clock keeps a
    // change of the system time from moving it.
    const Clock::time_point deadline = Clock::now() + wholeBound;

    net::HttpRequest request;
    request.method = "GET";
    request.url = "http://" + settings.api115Host +
                  PickCodeObjectName(pickCode, settings.checksumToken, codePage);
    request.headers = {"Accept: */*", "Connection: Keep-Alive"};
    request.connectTimeout = phaseTimeout;
    request.sendTimeout = phaseTimeout;
    request.receiveTimeout = phaseTimeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.maxRedirects = kMaxRedirects;

    const bool haveCredential = !settings.httpCredential.empty();
    // The one configured string serves as both user name and password.
    const net::HttpCredential credential{settings.httpCredential, settings.httpCredential};

    // Runs at most four times: the first request and kMaxAuthResends resends. The same request
    // object is reused, so a credential set for a 407 is still there when a 401 follows.
    for (int resends = 0;; ++resends) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than a millisecond left counts as none. When this
        // happens before a resend, the answer carries Timeout together with the 401 or 407 status
        // of the round before, and no text.
        if (left.count() <= 0) {
            answer.error = net::HttpError::Timeout;
            return answer;
        }
        // Only the total shrinks from round to round; the three phase timeouts stay as they were
        // set.
        request.totalTimeout = left;
        net::HttpResponse response = session->perform(request);
        answer.error = response.error;
        answer.status = response.status;
        if (!hasBody(response))
            return answer;
        const bool challenged = response.status == 401 || response.status == 407;
        // A challenge whose body broke off is not resent. That one, a challenge without a
        // configured credential and the one after the last resend fall through, and their body
        // becomes the text.
        if (response.answered() && challenged && haveCredential && resends < kMaxAuthResends) {
            if (response.status == 407)
                request.proxyCredential = credential;
            else
                request.serverCredential = credential;
            // The credential goes to the server that asked for it, not to one that sent
            // the request on to it.
            if (!response.effectiveUrl.empty())
                request.url = response.effectiveUrl;
            continue;
        }
        // The error set above is kept, so a broken-off body comes back as text and error together.
        answer.text = DecodeAnswerText(response.contentType, response.body, codePage);
        return answer;
    }
}

std::u16string RequestPickCodeInfo(net::HttpClient* session, std::u16string_view pickCode,
                                   const Settings& settings, const CodePage& codePage,
                                   MousePointer& pointer, std::chrono::milliseconds phaseTimeout)
{
    return FetchPickCodeInfo(session, pickCode, settings, codePage, pointer, phaseTimeout).text;
}

} // namespace kolvenar
