// SPDX-License-Identifier: MIT
#include "handoff/aria2batch.h"

#include "handoff/aria2rpc.h"
#include "platform/httpclient.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/json.h"
#include "json/jsonwriter.h"

namespace kolvenar {

namespace {

Aria2Result Failure(Aria2Status status, std::string detail = {})
{
    Aria2Result result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

/// aria2's answers to one multicall of `count` adds, in order; one failure for all when
/// the answer is not one.
std::vector<Aria2Result> ReadAddAnswers(const net::HttpResponse& response, std::int64_t id,
                                        size_t count, std::string_view secret)
{
    // A lone failure stands for the whole call. Aria2AddDownloads recognises it by a size other
    // than `count`, or, for a call of one address, by its status.
    if (!response.answered())
        return {Aria2TransferFailure(response)};
    std::u16string text;
    AppendUtf8(response.body, text);
    const JsonReadResult read = ReadJsonWithErrors(text);
    const Dictionary* answer = read.document ? read.document->dictionary() : nullptr;
    const std::string status = "HTTP " + std::to_string(response.status);
    // A tree that was read with errors does not count, and the id must be that of this call, so
    // that a stray answer is never booked to these downloads.
    if (!answer || !read.errors.empty() || answer->Item(u"id").toInteger() != id)
        return {Failure(Aria2Status::BadAnswer, status)};
    // Looked at before the HTTP status, so that a refusal of the whole multicall keeps aria2's own
    // message even when it comes with a status other than 200.
    if (const Dictionary* error = answer->Item(u"error").dictionary())
        return {Aria2ErrorResult(*error, secret)};
    const Collection* results = answer->Item(u"result").collection();
    // Results carry no address; they belong to the downloads by position alone. One too many or
    // too few would leave the match uncertain, so the whole answer is turned down.
    if (!results || results->count() != count || response.status != 200)
        return {Failure(Aria2Status::BadAnswer, status)};
    std::vector<Aria2Result> answers;
    answers.reserve(count);
    for (const JsonValue& item : *results) {
        // [gid] for an address taken, aria2's error object for one refused.
        if (const Dictionary* error = item.dictionary()) {
            answers.push_back(Aria2ErrorResult(*error, secret));
            if (EndsAria2Batch(answers.back().status))
                return {answers.back()}; // the secret refused: refused for all of them
            continue;
        }
        const Collection* one = item.collection();
        // Item counts from 1, so Item(1) is the first and only element.
        const JsonValue* gid = one && one->count() == 1 ? one->Item(1) : nullptr;
        if (!gid || !IsAria2Gid(gid->text()))
            return {Failure(Aria2Status::BadAnswer,
                            Fill(KTR("%1，下载编号（GID）不是 16 位十六进制数"), {status}))};
        Aria2Result taken;
        taken.status = Aria2Status::Accepted;
        AppendUtf16(gid->text(), taken.gid);
        answers.push_back(std::move(taken));
    }
    return answers;
}

} // namespace

// Without a default label a compiler can warn when a new status is missing here. A status not
// listed as harmless leaves the switch and ends the batch.
bool EndsAria2Batch(Aria2Status status)
{
    switch (status) {
    case Aria2Status::Accepted:
    case Aria2Status::Rejected:
        return false;
    case Aria2Status::InvalidRpc:
    case Aria2Status::NotReachable:
    case Aria2Status::Timeout:
    case Aria2Status::Unauthorized:
    case Aria2Status::NoSecret:
    case Aria2Status::BadAnswer:
    case Aria2Status::Aborted:
        break;
    }
    return true;
}

std::string Aria2MulticallAddBody(const Aria2Download* downloads, size_t count,
                                  std::string_view secret, std::int64_t id)
{
    std::string body;
    // Only a guess at the size to save reallocations; longer addresses still fit, as the string
    // grows.
    body.reserve(count * 128 + 128);
    JsonWriter json(body);
    json.beginObject().key("jsonrpc").value("2.0").key("id").value(id);
    // system.multicall takes one parameter, the list of calls, hence an array within the params
    // array and the two endArray calls at the end.
    json.key("method").value("system.multicall").key("params").beginArray().beginArray();
    for (size_t i = 0; i < count; ++i) {
        const Aria2Download& download = downloads[i];
        json.beginObject().key("methodName").value("aria2.addUri").key("params").beginArray();
        // The token belongs to each aria2.addUri inside, not to the multicall around it. The order
        // is fixed by aria2: token, list of URIs, options.
        WriteAria2Token(json, secret);
        json.beginArray().value(std::string_view(download.uri)).endArray();
        if (!download.name.empty())
            json.beginObject().key("out").value(std::string_view(download.name)).endObject();
        json.endArray().endObject();
    }
    json.endArray().endArray().endObject();
    return body;
}

Aria2BatchOutcome Aria2AddDownloads(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                    const std::vector<Aria2Download>& downloads,
                                    const std::function<bool(size_t sent)>& progress,
                                    size_t perCall)
{
    Aria2BatchOutcome outcome;
    outcome.total = downloads.size();
    outcome.gids.reserve(downloads.size());
    // With 0 per call, `first` would never advance and the loop would not end.
    perCall = std::max<size_t>(perCall, 1);
    for (size_t first = 0; first < downloads.size(); first += perCall) {
        // The last call takes what is left: 1200 downloads at 500 per call go out as 500, 500 and
        // 200.
        const size_t count = std::min(perCall, downloads.size() - first);
        const std::int32_t id = NextAria2CallId();
        // Just a starting value: PostToAria2 writes it only on failure. InvalidRpc is the one
        // picked out here, as ReadAddAnswers finds the other transfer errors in the response.
        Aria2Status failure = Aria2Status::Accepted;
        const net::HttpResponse response =
            PostToAria2(client, endpoint,
                        Aria2MulticallAddBody(downloads.data() + first, count, endpoint.secret, id),
                        std::chrono::seconds(15), failure);
        std::vector<Aria2Result> answers =
            failure == Aria2Status::InvalidRpc
                ? std::vector<Aria2Result>{Failure(Aria2Status::InvalidRpc)}
                : ReadAddAnswers(response, id, count, endpoint.secret);
        // For a call of one address the sizes agree even on failure, so its status must decide:
        // Rejected is recorded below like any refusal, while Timeout ends the batch.
        if (answers.size() != count || (count == 1 && EndsAria2Batch(answers[0].status))) {
            // Nothing of this call is known to be taken: it and the rest are not sent.
            if (!outcome.failure)
                outcome.failure = answers.front();
            // `failure` may still name an earlier refused address; `end` names what stopped the
            // batch. `sent` and `gids` stay as they were after the last call that was answered.
            outcome.end = answers.front();
            break;
        }
        for (size_t i = 0; i < count; ++i) {
            Aria2Result& answer = answers[i];
            ++outcome.sent;
            // A refused address adds its empty gid, which keeps gids[i] matched to downloads[i].
            // This has to come before the answer is moved from below.
            outcome.gids.push_back(answer.gid);
            if (answer.accepted()) {
                ++outcome.accepted;
                continue;
            }
            // Copied here, before the move into `refused` empties the answer.
            if (!outcome.failure)
                outcome.failure = answer;
            // The index is that in the caller's list: the third address of the second call of 500
            // is 502.
            outcome.refused.emplace_back(first + i, std::move(answer));
        }
        if (progress && !progress(outcome.sent)) {
            // A request to stop that comes after the last call has nothing left to stop, so the
            // batch counts as complete.
            outcome.stopped = outcome.sent < downloads.size();
            break;
        }
    }
    return outcome;
}

Aria2BatchOutcome Aria2AddUris(net::HttpClient& client, const Aria2Endpoint& endpoint,
                               const std::vector<std::string>& uris,
                               const std::function<bool(size_t sent)>& progress, size_t perCall)
{
    std::vector<Aria2Download> downloads;
    downloads.reserve(uris.size());
    for (const std::string& uri : uris)
        downloads.push_back({uri, {}});
    return Aria2AddDownloads(client, endpoint, downloads, progress, perCall);
}

std::string Aria2BatchEndText(const Aria2BatchOutcome& outcome, std::string_view rpcUrl)
{
    // A batch stopped through `progress` sets no `end`, and an aborted transfer is filtered out
    // here, so neither gives a message. Refused addresses alone give none either.
    if (!outcome.end || outcome.end->status == Aria2Status::Aborted)
        return {};
    // The addresses of the failed call count as not sent: if the second call of 500 out of 1200
    // fails, the text says 500 sent and 700 not.
    return Aria2FailureText(*outcome.end, rpcUrl) +
           Fill(KTR("已发送 %1 个地址，%2 个未发送。"),
                {std::to_string(outcome.sent), std::to_string(outcome.total - outcome.sent)});
}

} // namespace kolvenar
