// SPDX-License-Identifier: MIT
#include "handoff/aria2client.h"

#include "handoff/aria2rpc.h"

#include "platform/httpclient.h"
#include "platform/settings.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/json.h"
#include "json/jsonwriter.h"

#include <atomic>

namespace kolvenar {

namespace {

// aria2 answers in a few hundred bytes; a server that sends more is not aria2.
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
// Counted in UTF-16 units, before the conversion to UTF-8, so the detail can take more bytes than
// this.
constexpr std::size_t kMaxDetail = 300;

bool IsHttpAddress(std::string_view url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

std::string Utf8(std::u16string_view text)
{
    std::string bytes;
    AppendUtf16(text, bytes);
    return bytes;
}

Aria2Result Failure(Aria2Status status, std::string detail = {})
{
    Aria2Result result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// Sorts transfer errors by what the user can do about them. A body over the limit or too many
// redirects mean that something answered, but not as aria2 does, hence BadAnswer; any error not
// named here counts as NotReachable.
Aria2Result FromTransferError(net::HttpError error)
{
    switch (error) {
    case net::HttpError::InvalidUrl:
        return Failure(Aria2Status::InvalidRpc);
    case net::HttpError::Timeout:
        return Failure(Aria2Status::Timeout);
    case net::HttpError::Aborted:
        return Failure(Aria2Status::Aborted);
    case net::HttpError::TooLarge:
    case net::HttpError::TooManyRedirects:
        return Failure(Aria2Status::BadAnswer);
    default:
        return Failure(Aria2Status::NotReachable);
    }
}

/// The address as shown to the user: any "user:password@" left out.
std::string ShownAddress(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    const size_t hostStart = scheme + 3;
    // Ending the authority at the first of these keeps an '@' in the path or query from being
    // taken for the end of a password. When none is found, the length below runs past the end and
    // substr clips it.
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view authority = url.substr(hostStart, hostEnd - hostStart);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(url);
    std::string shown(url.substr(0, hostStart));
    shown += url.substr(hostStart + at + 1);
    return shown;
}

} // namespace

/// aria2 names a download by 16 hexadecimal digits; anything else did not come from it,
/// and a long one would only fill the message that shows it.
bool IsAria2Gid(std::u16string_view gid)
{
    if (gid.size() != 16)
        return false;
    for (char16_t c : gid)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// The counter is atomic, so calls from several threads get different numbers. Masking the sign bit
// keeps ids from going negative: after 0x7FFFFFFF comes 0, and numbers repeat only after a full
// round.
std::int32_t NextAria2CallId()
{
    static std::atomic<std::int32_t> nextId{1};
    return nextId.fetch_add(1) & 0x7FFFFFFF;
}

// Must run right after the params array is opened, as aria2 expects the token first. An empty
// secret writes nothing at all, so the URI list then becomes the first parameter.
void WriteAria2Token(JsonWriter& json, std::string_view secret)
{
    if (secret.empty())
        return;
    std::string token = "token:";
    token += secret;
    json.value(std::string_view(token));
}

// For a response whose answered() is false; it lets the batch code sort transfer errors just as
// single calls do.
Aria2Result Aria2TransferFailure(const net::HttpResponse& response)
{
    return FromTransferError(response.error);
}

Aria2Result Aria2ErrorResult(const Dictionary& error, std::string_view secret)
{
    std::u16string_view message = error.Item(u"message").text();
    if (message == u"Unauthorized")
        // aria2 says "Unauthorized" both to a wrong secret and to none at all.
        return Failure(secret.empty() ? Aria2Status::NoSecret : Aria2Status::Unauthorized);
    // aria2's messages are one sentence; a longer one is cut for the message box.
    const bool cut = message.size() > kMaxDetail;
    if (cut) {
        message = message.substr(0, kMaxDetail);
        // A cut after 300 units can fall between the halves of a surrogate pair; the lone first
        // half is dropped, leaving 299, as it could not be turned into valid UTF-8.
        if (message.back() >= 0xD800 && message.back() < 0xDC00)
            message.remove_suffix(1); // not half a character
    }
    std::string detail = Utf8(message);
    if (cut)
        detail += "…";
    // With no message to show, the error code serves instead, or 0 when that is missing or not an
    // integer.
    if (detail.empty())
        detail =
            Fill(KTR("错误代码 %1"), {std::to_string(error.Item(u"code").toInteger().value_or(0))});
    return Failure(Aria2Status::Rejected, std::move(detail));
}

// Writes `failure` only when something went wrong, so the caller must give it a starting value. An
// HTTP error status is no failure here as long as the response was answered; the readers of the
// answer judge it.
net::HttpResponse PostToAria2(net::HttpClient& client, const Aria2Endpoint& endpoint,
                              std::string body, std::chrono::milliseconds timeout,
                              Aria2Status& failure)
{
    net::HttpResponse response;
    // Checked before anything is sent. The error is set in the response as well, so that it does
    // not pass for an answered one.
    if (!IsHttpAddress(endpoint.rpcUrl)) {
        failure = Aria2Status::InvalidRpc;
        response.error = net::HttpError::InvalidUrl;
        return response;
    }
    net::HttpRequest request;
    request.method = "POST";
    request.url = endpoint.rpcUrl;
    request.headers = {"Content-Type: application/json", "Accept: application/json"};
    request.body = std::move(body);
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    // With the total as long as each single phase, a slow connection followed by a slow answer
    // cannot add up to several timeouts.
    request.totalTimeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    // aria2 often runs on this machine or in the local network, where a proxy named in the
    // environment may not reach it.
    request.useEnvironmentProxy = false;
    // Every call to aria2 goes to the same place: one connection serves them all.
    request.keepAlive = true;
    response = client.perform(request);
    if (!response.answered())
        failure = FromTransferError(response.error).status;
    return response;
}

std::string Aria2AddUriBody(std::string_view uri, std::string_view secret, std::int64_t id,
                            std::string_view name)
{
    std::string body;
    JsonWriter json(body);
    json.beginObject().key("jsonrpc").value("2.0").key("id").value(id);
    json.key("method").value("aria2.addUri").key("params").beginArray();
    WriteAria2Token(json, secret);
    json.beginArray().value(uri).endArray();
    if (!name.empty())
        json.beginObject().key("out").value(name).endObject();
    json.endArray().endObject();
    return body;
}

// Goes from the transfer to the JSON, the id, aria2's error and last the gid, and the first step
// that fails decides the result. The HTTP status is only tested after the error object, so aria2's
// own message wins over a bare "HTTP 400".
Aria2Result ReadAria2Answer(const net::HttpResponse& response, std::int64_t id)
{
    if (!response.answered())
        return FromTransferError(response.error);
    std::u16string text;
    AppendUtf8(response.body, text);
    const JsonReadResult read = ReadJsonWithErrors(text);
    const Dictionary* answer = read.document ? read.document->dictionary() : nullptr;
    const std::string status = "HTTP " + std::to_string(response.status);
    if (!answer || !read.errors.empty())
        return Failure(Aria2Status::BadAnswer, status);
    // An answer to another call (or to none) is not the answer to this one.
    const std::optional<std::int32_t> answerId = answer->Item(u"id").toInteger();
    if (!answerId || *answerId != id)
        return Failure(Aria2Status::BadAnswer, status);

    // Unauthorized here; the caller, knowing the secret, tells a missing one apart.
    if (const Dictionary* error = answer->Item(u"error").dictionary())
        return Aria2ErrorResult(*error, "secret");
    const JsonValue& gid = answer->Item(u"result");
    // Accepted needs a text result and status 200 together; an answer with neither "error" nor
    // "result" ends here too.
    if (!gid.isText() || gid.text().empty() || response.status != 200)
        return Failure(Aria2Status::BadAnswer, status);
    if (!IsAria2Gid(gid.text()))
        return Failure(Aria2Status::BadAnswer,
                       Fill(KTR("%1，下载编号（GID）不是 16 位十六进制数"), {status}));
    Aria2Result result;
    result.status = Aria2Status::Accepted;
    result.gid = Utf8(gid.text());
    return result;
}

Aria2Result Aria2AddUri(net::HttpClient& client, const Aria2Endpoint& endpoint,
                        std::string_view uri, std::chrono::milliseconds timeout)
{
    // The empty name leaves the choice of the file name to aria2.
    return Aria2AddUri(client, endpoint, Aria2Download{std::string(uri), {}}, timeout);
}

Aria2Result Aria2AddUri(net::HttpClient& client, const Aria2Endpoint& endpoint,
                        const Aria2Download& download, std::chrono::milliseconds timeout)
{
    const std::int32_t id = NextAria2CallId();
    Aria2Status failure = Aria2Status::Accepted;
    const net::HttpResponse response = PostToAria2(
        client, endpoint, Aria2AddUriBody(download.uri, endpoint.secret, id, download.name),
        timeout, failure);
    // Only the unusable address returns here. For the other transfer errors ReadAria2Answer comes
    // to the same status from response.error.
    if (failure == Aria2Status::InvalidRpc)
        return Failure(failure);
    Aria2Result result = ReadAria2Answer(response, id);
    // aria2 says "Unauthorized" both to a wrong secret and to none at all.
    if (result.status == Aria2Status::Unauthorized && endpoint.secret.empty())
        result.status = Aria2Status::NoSecret;
    return result;
}

// Gives the one message for a result. An empty text means there is nothing to tell: the address
// was taken or the call was aborted. The RPC address is shown without its user and password, as
// messages get copied and shared.
std::string Aria2FailureText(const Aria2Result& result, std::string_view rpcUrl)
{
    const std::string where = ShownAddress(rpcUrl);
    switch (result.status) {
    case Aria2Status::Accepted:
    case Aria2Status::Aborted:
        return {};
    case Aria2Status::InvalidRpc:
        return Fill(KTR("设置 aria2Rpc 不是 http:// 或 https:// 开头的地址：%1"), {where});
    case Aria2Status::NotReachable:
        return Fill(KTR("无法连接 aria2（%1）。请确认 aria2 已经启动并开启了 RPC（aria2c "
                        "--enable-rpc），或者 Motrix 正在运行，并检查设置 aria2Rpc 的端口。"),
                    {where});
    case Aria2Status::Timeout:
        return Fill(KTR("aria2（%1）没有及时回答。"), {where});
    case Aria2Status::Unauthorized:
        return KTR(
            "aria2 拒绝了请求：RPC 密钥不对。请检查设置 aria2Secret（aria2 的 --rpc-secret）。");
    case Aria2Status::NoSecret:
        // Names the settings file, because in this case the user has to add an entry and not
        // correct one.
        return Fill(KTR("aria2 需要 RPC 密钥，但没有设置密钥。请在设置文件 %1 中设置 aria2Secret"
                        "（aria2 的 --rpc-secret）。"),
                    {SettingsPath().string()});
    case Aria2Status::Rejected:
        return Fill(KTR("aria2 没有接受这个下载地址：%1"), {result.detail});
    // Falls to the text after the switch. The detail there is mostly the HTTP status; it is empty
    // when the transfer ended over its size or its redirects.
    case Aria2Status::BadAnswer:
        break;
    }
    return Fill(KTR("%1 的回答不是 aria2 的 JSON-RPC 回答（%2）。请检查设置 aria2Rpc。"),
                {where, result.detail});
}

} // namespace kolvenar
