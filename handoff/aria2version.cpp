// SPDX-License-Identifier: MIT
#include "handoff/aria2version.h"

#include "platform/httpclient.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/json.h"
#include "json/jsonwriter.h"

#include <atomic>

namespace kolvenar {

namespace {

// Asks aria2 for its version to test whether an RPC address and secret work, and words the outcome
// for the user. Aria2GetVersion checks the address, builds the body, posts it and hands the
// response with the call's id to the reader. The reader leaves missing answers and aria2's errors
// to ReadAria2Answer, so they read as they do for a download, and checks the shape of a success
// itself. Aria2VersionText then turns the status into one message.
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

Aria2VersionResult Failed(Aria2Status status, std::string detail = {})
{
    Aria2VersionResult failed;
    failed.result.status = status;
    failed.result.detail = std::move(detail);
    return failed;
}

} // namespace

std::string Aria2GetVersionBody(std::string_view secret, std::int64_t id)
{
    std::string body;
    JsonWriter json(body);
    json.beginObject().key("jsonrpc").value("2.0").key("id").value(id);
    json.key("method").value("aria2.getVersion").key("params").beginArray();
    // Without a secret, params is the empty array [].
    if (!secret.empty()) {
        std::string token = "token:";
        token += secret;
        json.value(std::string_view(token));
    }
    json.endArray().endObject();
    return body;
}

Aria2VersionResult ReadAria2VersionAnswer(const net::HttpResponse& response, std::int64_t id)
{
    if (!response.answered())
        return {ReadAria2Answer(response, id), {}};
    std::u16string text;
    AppendUtf8(response.body, text);
    const JsonReadResult read = ReadJsonWithErrors(text);
    const Dictionary* answer = read.document ? read.document->dictionary() : nullptr;
    // An error (or no JSON-RPC answer at all) reads as it does for a download.
    if (!answer || !read.errors.empty() || answer->Item(u"error").dictionary())
        return {ReadAria2Answer(response, id), {}};
    const std::string status = "HTTP " + std::to_string(response.status);
    const std::optional<std::int32_t> answerId = answer->Item(u"id").toInteger();
    const Dictionary* result = answer->Item(u"result").dictionary();
    // The id is tested for presence before it is compared; an answer with neither an error nor a
    // result object ends here too.
    if (!answerId || *answerId != id || !result || response.status != 200)
        return Failed(Aria2Status::BadAnswer, status);
    const std::u16string_view version = result->Item(u"version").text();
    // The text ends up in a message, so anything above 64 UTF-16 units is taken as not being
    // aria2's answer.
    if (version.empty() || version.size() > 64)
        return Failed(Aria2Status::BadAnswer, status);
    Aria2VersionResult answered;
    answered.result.status = Aria2Status::Accepted;
    AppendUtf16(version, answered.version);
    return answered;
}

Aria2VersionResult Aria2GetVersion(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                   std::chrono::milliseconds timeout)
{
    if (!endpoint.rpcUrl.starts_with("http://") && !endpoint.rpcUrl.starts_with("https://"))
        return Failed(Aria2Status::InvalidRpc);
    static std::atomic<std::int32_t> nextId{1};
    // The mask keeps ids from going negative when the counter wraps: after 2147483647 comes
    // -2147483648, which becomes 0.
    const std::int32_t id = nextId.fetch_add(1) & 0x7FFFFFFF;
    net::HttpRequest request;
    request.method = "POST";
    request.url = endpoint.rpcUrl;
    request.headers = {"Content-Type: application/json", "Accept: application/json"};
    request.body = Aria2GetVersionBody(endpoint.secret, id);
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    // The total limit holds the whole call to one timeout; the three phase limits alone could add
    // up to three times that.
    request.totalTimeout = timeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.useEnvironmentProxy = false; // the secret is for aria2 alone
    return ReadAria2VersionAnswer(client.perform(request), id);
}

std::string Aria2VersionText(const Aria2VersionResult& result, const Aria2Endpoint& endpoint)
{
    switch (result.result.status) {
    case Aria2Status::Accepted:
        return Fill(KTR("连接成功：aria2 %1"), {result.version});
    case Aria2Status::Unauthorized:
        // The reader is not given the secret, so the refusal of a missing one can arrive as
        // Unauthorized and is told apart here.
        if (endpoint.secret.empty())
            return KTR("aria2 需要密钥但未设置：请填写 aria2 的 RPC 密钥（--rpc-secret）。");
        return KTR("密钥不对：aria2 拒绝了这个 RPC 密钥。");
    case Aria2Status::Aborted:
        return KTR("测试已取消。");
    default:
        return Aria2FailureText(result.result, endpoint.rpcUrl);
    }
}

} // namespace kolvenar
