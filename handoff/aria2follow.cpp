// SPDX-License-Identifier: MIT
#include "handoff/aria2follow.h"

#include "handoff/aria2rpc.h"
#include "platform/httpclient.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/json.h"
#include "json/jsonwriter.h"

namespace kolvenar {

namespace {

// More than this many downloads in one question would make aria2's answer larger than the
// answer bound; the rest are asked at the next poll.
constexpr size_t kMaxAskedAtOnce = 1000;
constexpr size_t kMaxErrorText = 300;

std::string Utf8Cut(std::u16string_view text)
{
    if (text.size() > kMaxErrorText) {
        text = text.substr(0, kMaxErrorText);
        // A cut between the halves of a surrogate pair would leave a lone high half, which has no
        // UTF-8 form, so that unit goes too: when unit 300 is a high half, 299 units remain.
        if (text.back() >= 0xD800 && text.back() < 0xDC00)
            text.remove_suffix(1);
    }
    std::string bytes;
    AppendUtf16(text, bytes);
    return bytes;
}

} // namespace

std::string Aria2TellStatusBody(const std::vector<std::string>& gids, std::string_view secret,
                                std::int64_t id)
{
    std::string body;
    JsonWriter json(body);
    json.beginObject().key("jsonrpc").value("2.0").key("id").value(id);
    // system.multicall takes one parameter, itself an array of calls, hence the two nested arrays
    // here and the two closed at the end.
    json.key("method").value("system.multicall").key("params").beginArray().beginArray();
    for (const std::string& gid : gids) {
        json.beginObject().key("methodName").value("aria2.tellStatus").key("params").beginArray();
        // aria2 checks the token in each inner call, not on the multicall, so it is repeated for
        // every gid.
        WriteAria2Token(json, secret);
        json.value(std::string_view(gid));
        // These three keys are the ones poll() reads; naming them keeps aria2 from sending the
        // full status of each download.
        json.beginArray().value("status").value("errorCode").value("errorMessage").endArray();
        json.endArray().endObject();
    }
    json.endArray().endArray().endObject();
    return body;
}

void Aria2Follow::add(std::string gid, std::string name)
{
    m_open.push_back({std::move(gid), std::move(name)});
}

// Results are matched to downloads by position, since gids, calls and results share one order.
// m_open is replaced only at the end, so each early return leaves the followed list as it was.
std::vector<Aria2Ended> Aria2Follow::poll(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                          Aria2Result& call, std::chrono::milliseconds timeout)
{
    call = {};
    call.status = Aria2Status::Accepted;
    if (m_open.empty())
        return {};
    const size_t asked = std::min(m_open.size(), kMaxAskedAtOnce);
    std::vector<std::string> gids;
    gids.reserve(asked);
    for (size_t i = 0; i < asked; ++i)
        gids.push_back(m_open[i].gid);
    const std::int32_t id = NextAria2CallId();
    Aria2Status failure = Aria2Status::Accepted;
    const net::HttpResponse response = PostToAria2(
        client, endpoint, Aria2TellStatusBody(gids, endpoint.secret, id), timeout, failure);
    if (failure != Aria2Status::Accepted) {
        call.status = failure;
        return {};
    }
    std::u16string text;
    AppendUtf8(response.body, text);
    const JsonReadResult read = ReadJsonWithErrors(text);
    const Dictionary* answer = read.document ? read.document->dictionary() : nullptr;
    const std::string status = "HTTP " + std::to_string(response.status);
    if (!answer || !read.errors.empty() || answer->Item(u"id").toInteger() != id) {
        call = Aria2Result{Aria2Status::BadAnswer, {}, status};
        return {};
    }
    if (const Dictionary* error = answer->Item(u"error").dictionary()) {
        call = Aria2ErrorResult(*error, endpoint.secret);
        return {};
    }
    const Collection* results = answer->Item(u"result").collection();
    // Without exactly one result per call the positions would mean nothing, and Item() below could
    // run past the end.
    if (!results || results->count() != asked) {
        call = Aria2Result{Aria2Status::BadAnswer, {}, status};
        return {};
    }

    std::vector<Aria2Ended> ended;
    std::vector<Open> still;
    for (size_t i = 0; i < asked; ++i) {
        // Collection items count from 1, so download 0 is answered by item 1.
        const JsonValue& item = *results->Item(static_cast<std::int64_t>(i) + 1);
        Aria2Ended end{m_open[i].gid, m_open[i].name, false, {}};
        // A failed inner call comes back as an error object, a successful one as an array holding
        // its single return value.
        if (const Dictionary* error = item.dictionary()) {
            const Aria2Result refused = Aria2ErrorResult(*error, endpoint.secret);
            // Endings already collected are dropped with this return, but their downloads are
            // still in m_open and are asked about again.
            if (refused.status != Aria2Status::Rejected) {
                call = refused; // the secret refused: nothing known of any of them
                return {};
            }
            // aria2 no longer knows the download (removed, forgotten).
            end.error = refused.detail;
            ended.push_back(std::move(end));
            continue;
        }
        const Collection* one = item.collection();
        const Dictionary* download =
            one && one->count() == 1 ? one->Item(1)->dictionary() : nullptr;
        // An item of an unexpected shape gives an empty state and falls through to the last
        // branch, so its download stays followed.
        const std::u16string_view state = download ? download->Item(u"status").text() : u"";
        if (state == u"complete") {
            end.done = true;
        } else if (state == u"error") {
            end.error = Utf8Cut(download->Item(u"errorMessage").text());
            if (end.error.empty())
                end.error =
                    Fill(KTR("错误代码 %1"), {Utf8Cut(download->Item(u"errorCode").text())});
        } else if (state == u"removed") {
            end.error = KTR("已从 aria2 中删除");
        } else {
            // Copied, not moved: a later item may still end the poll early, and m_open must then
            // be intact.
            still.push_back(m_open[i]); // active, waiting, paused
            continue;
        }
        ended.push_back(std::move(end));
    }
    // Downloads beyond those asked are carried over; no early return follows, so they can be
    // moved. With 1500 followed, 1000 asked and 3 ended, 997 + 500 = 1497 remain.
    for (size_t i = asked; i < m_open.size(); ++i)
        still.push_back(std::move(m_open[i]));
    m_open = std::move(still);
    return ended;
}

std::string Aria2Follow::NoteText(const Aria2Ended& ended)
{
    if (ended.done)
        return Fill(KTR("下载完成：%1"), {ended.name});
    return Fill(KTR("下载失败：%1（%2）"), {ended.name, ended.error});
}

} // namespace kolvenar
