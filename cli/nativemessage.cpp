// SPDX-License-Identifier: MIT
#include "cli/nativemessage.h"

#include "cli/linkscheme.h"
#include "core/linkcodecs.h"
#include "handoff/handoffscheme.h"
#include "handoff/originalbytes.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/json.h"
#include "json/jsonwriter.h"

#include <cstdint>
#include <cstring>

namespace kolvenar::cli {

namespace {

// Cuts length-prefixed messages out of a byte buffer, turns a message body into a checked request,
// and builds the framed answers. ReadFrame looks only at the front of the buffer and leaves
// removing the used bytes to its caller. ParseHostRequest goes from UTF-8 to JSON to the action,
// and passes links through CheckedLink before they enter a request; the first failure ends it with
// an error text and no request. AnswerJson and FrameAnswer carry that text back. Nothing is kept
// between calls.
constexpr std::string_view kNotLink = KTR_NOOP("既不是链接也不是地址");
constexpr std::string_view kNotDownload = KTR_NOOP("不是下载地址");

/// The text of a JSON member that must be a text, else nothing.
std::optional<std::string> TextMember(const Dictionary& message, std::u16string_view key)
{
    // A missing member and one of another type look the same to the caller; where the difference
    // matters, the caller looks the member up itself.
    const JsonValue* value = message.find(key);
    if (!value || !value->isText())
        return std::nullopt;
    std::string utf8;
    AppendUtf16(value->text(), utf8);
    return utf8;
}

/// `input` as the window is to take it: white space around it gone, a link's scheme in
/// lower case; or the reason it is not to go on.
std::optional<std::string> CheckedLink(std::string_view input, const CodePage& codePage,
                                       bool needsAddress, std::string& error)
{
    // Trimming works on UTF-16, so the text is widened and brought back to UTF-8 for the scheme
    // check, then widened again for the link checks.
    std::u16string wide;
    AppendUtf8(input, wide);
    std::string trimmed;
    AppendUtf16(TrimWhiteSpace(wide), trimmed);
    std::string scratch;
    const std::string text(LowerCaseLinkScheme(trimmed, scratch));
    std::u16string checked;
    AppendUtf8(text, checked);
    LinkFormat format;
    if (!RecognizeLink(checked, format) && !IsRealAddress(checked)) {
        error = Tr(kNotLink);
        return std::nullopt;
    }
    if (RefusesHandOff(checked, codePage)) {
        error = Tr(kNotDownload);
        return std::nullopt;
    }
    // Asked for by "download" alone; "open" and batch links pass without a sendable address.
    if (needsAddress && SendableAddress(checked, codePage).empty()) {
        error = KTR("链接中没有真实地址");
        return std::nullopt;
    }
    // The link goes on still encoded; the checks above decode nothing into it.
    return text;
}

// The absent request is what marks a failure; the error is only its wording.
ParsedRequest Refusal(std::string error)
{
    return {std::nullopt, std::move(error)};
}

} // namespace

FrameRead ReadFrame(std::string_view buffer)
{
    uint32_t length = 0;
    if (buffer.size() < sizeof(length))
        return {};
    // Copied out rather than read through a cast pointer, since the buffer need not be aligned for
    // a 32-bit number.
    std::memcpy(&length, buffer.data(), sizeof(length)); // the machine's own byte order
    if (length == 0)
        return {FrameRead::Status::Empty, {}, sizeof(length)};
    // Tested before the body is waited for, so a huge length cannot make the caller collect that
    // many bytes.
    if (length > kMaxNativeMessageBytes)
        return {FrameRead::Status::TooLong, {}, sizeof(length)};
    // The size is at least 4 here, so the subtraction cannot wrap, while adding 4 to the length is
    // avoided. For a length of 10, a buffer of 12 bytes holds 8 of the body and needs more; with
    // 14 the frame is whole and `used` is 14.
    if (buffer.size() - sizeof(length) < length)
        return {};
    return {FrameRead::Status::Whole, buffer.substr(sizeof(length), length),
            sizeof(length) + length};
}

std::string FrameAnswer(std::string_view json)
{
    const auto length = static_cast<uint32_t>(json.size());
    // The header counts the JSON alone: {"ok":true} is 11 bytes, so its header says 11 and the
    // frame is 15 bytes long.
    std::string frame(sizeof(length), '\0');
    std::memcpy(frame.data(), &length, sizeof(length));
    frame += json;
    return frame;
}

std::string AnswerJson(std::string_view error)
{
    if (error.empty())
        return R"({"ok":true})";
    std::string json = R"({"ok":false,"error":)";
    AppendJsonString(error, json);
    json += '}';
    return json;
}

ParsedRequest ParseHostRequest(std::string_view body, const CodePage& codePage)
{
    std::u16string text;
    if (!AppendValidUtf8(body, text))
        return Refusal(KTR("消息不是有效的 UTF-8 文本"));
    JsonReadResult read = ReadJsonWithErrors(text);
    // Points into the document that `read` owns, so `read` must outlive each use of the message
    // below.
    const Dictionary* message = read.document ? read.document->dictionary() : nullptr;
    // A document that came with errors is refused too, as is valid JSON whose top level is not an
    // object.
    if (!read.errors.empty() || !message)
        return Refusal(KTR("消息不是有效的 JSON 对象"));
    const std::optional<std::string> action = TextMember(*message, u"action");
    if (!action)
        return Refusal(KTR("消息中没有操作（action）"));

    std::string error;
    HostRequest request;
    if (*action == "open" || *action == "download") {
        const bool download = *action == "download";
        const std::optional<std::string> input = TextMember(*message, download ? u"link" : u"text");
        if (!input)
            return Refusal(download ? KTR("下载需要一个链接（link）")
                                    : KTR("转换需要一段文本（text）"));
        // `download` doubles as the demand for a real address; the error is filled in by
        // CheckedLink when it gives nothing.
        const std::optional<std::string> link = CheckedLink(*input, codePage, download, error);
        if (!link)
            return Refusal(error);
        request.kind = download ? instance::MessageKind::Download : instance::MessageKind::Text;
        request.text = *link;
        return {std::move(request), {}};
    }
    if (*action != "batch") {
        std::string shown;
        AppendJsonString(*action, shown); // quoted, and nothing unprintable reaches the page
        return Refusal(Fill(KTR("未知的操作 %1"), {shown}));
    }
    const JsonValue* links = message->find(u"links");
    const Collection* list = links ? links->collection() : nullptr;
    if (!list || list->empty())
        return Refusal(KTR("批量需要一组链接（links）"));
    const JsonValue* title = message->find(u"title");
    const JsonValue* url = message->find(u"url");
    // Both may be absent, but a wrong type has to be caught here: TextMember would give nothing
    // for it, and the batch would go on with an empty field.
    if ((title && !title->isText()) || (url && !url->isText()))
        return Refusal(KTR("页面的标题（title）和地址（url）须为文本"));
    request.kind = instance::MessageKind::Batch;
    request.batch.title = TextMember(*message, u"title").value_or("");
    request.batch.url = TextMember(*message, u"url").value_or("");
    // Counted from one for the error text: if the second of three links is bad, the refusal names
    // link 2 and none of the three is handed on.
    size_t number = 0;
    for (const JsonValue& item : *list) {
        ++number;
        std::string utf8;
        AppendUtf16(item.text(), utf8);
        const std::optional<std::string> link =
            item.isText() ? CheckedLink(utf8, codePage, false, error) : std::nullopt;
        if (!link)
            return Refusal(Fill(KTR("第 %1 个链接%2"),
                                {std::to_string(number), item.isText() ? error : KTR("不是文本")}));
        request.batch.links.push_back(*link);
    }
    // What the page calls itself cannot end a field of the channel's message early.
    for (std::string* field : {&request.batch.title, &request.batch.url})
        for (char& c : *field)
            if (c == '\0')
                c = ' ';
    return {std::move(request), {}};
}

bool IsAllowedCaller(std::span<const std::string> args, const AllowedCallers& allowed)
{
    // No caller named means not allowed, and front() below needs at least one argument.
    if (args.empty())
        return false;
    // Chromium: the origin comes first.
    if (args.front().starts_with("chrome-extension://"))
        return args.front() == allowed.chromiumOrigin;
    // Firefox: the manifest's path, then the extension's id, and nothing else.
    return args.size() == 2 && args[1] == allowed.firefoxId;
}

} // namespace kolvenar::cli
