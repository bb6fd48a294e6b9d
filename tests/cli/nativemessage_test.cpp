// SPDX-License-Identifier: MIT
// The native host's frames and messages, checked whole before anything is handed on.
#include "cli/hostmanifests.h"
#include "cli/nativemessage.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace kolvenar::cli {
namespace {

// Checks the native host from the bytes of a frame up to the request it hands on, without a
// browser. Frames go through ReadFrame, message bodies through ParseHostRequest and caller
// arguments through IsAllowedCaller, while answers and manifests are compared as text. A frame is
// a four-byte length in the machine's own byte order, followed by that many bytes of body. The
// helper here copies the length as given, so a test can announce a length that the bytes after it
// do not have. The tests share no state and can run in any order.
std::string Header(uint32_t length)
{
    std::string header(4, '\0');
    std::memcpy(header.data(), &length, 4);
    return header;
}

TEST(NativeFrame, ReadsWhatTheBrowserWrites)
{
    using S = FrameRead::Status;
    const std::string body = R"({"action":"open","text":"x"})";
    // The body is 28 bytes, so the frame is 32; its first ten bytes, used below, are the header
    // and six bytes of the body.
    const std::string frame = Header(static_cast<uint32_t>(body.size())) + body;
    struct Row {
        const char* name;
        std::string bytes;
        S status;
        std::string body;
        size_t used;
    };
    // `used` counts the bytes taken from the front. It is 0 while more bytes are needed and 4
    // where the header alone decides: Header(0) + frame gives Empty and leaves the frame behind it
    // unread. A length of exactly kMaxNativeMessageBytes still waits for its body, while one byte
    // more is TooLong at once, though no body has come.
    const Row rows[] = {
        {"nothing yet", "", S::NeedMore, "", 0},
        {"three bytes of a header", frame.substr(0, 3), S::NeedMore, "", 0},
        {"a header and half a body", frame.substr(0, 10), S::NeedMore, "", 0},
        {"one whole frame", frame, S::Whole, body, frame.size()},
        {"a frame and the start of the next", frame + frame.substr(0, 6), S::Whole, body,
         frame.size()},
        {"a length of zero", Header(0) + frame, S::Empty, "", 4},
        {"the longest length, unread", Header(kMaxNativeMessageBytes), S::NeedMore, "", 0},
        {"one byte over 1 MiB", Header(kMaxNativeMessageBytes + 1), S::TooLong, "", 4},
        {"a length of 4 GiB", Header(0xffffffffu), S::TooLong, "", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FrameRead read = ReadFrame(row.bytes);
        EXPECT_EQ(read.status, row.status);
        EXPECT_EQ(read.body, row.body);
        EXPECT_EQ(read.used, row.used);
    }
    // What the host answers, the browser reads the same way.
    const std::string answer = FrameAnswer(AnswerJson("消息是空的"));
    EXPECT_EQ(ReadFrame(answer).body, R"({"ok":false,"error":"消息是空的"})");
    // An empty error text makes the success answer, which has no error member.
    EXPECT_EQ(ReadFrame(FrameAnswer(AnswerJson(""))).body, R"({"ok":true})");
}

TEST(NativeMessage, HandsOnOnlyWholeGoodRequests)
{
    const CodePage cp936("CP936");
    // thunder:// of "AAhttp://127.0.0.1/a.zipZZ", and one that wraps a file:// address.
    const std::string thunder = "thunder://QUFodHRwOi8vMTI3LjAuMC4xL2EuemlwWlo=";
    const std::string thunderFile = "thunder://QUFmaWxlOi8vL2V0Yy9wYXNzd2RaWg==";
    using K = instance::MessageKind;
    struct Row {
        const char* name;
        std::string body;
        std::string error; // empty: a request
        K kind = K::Text;
        std::string text = {};
        std::vector<std::string> links = {};
    };
    // In a raw string the \n of the upper-case row stays two characters, a JSON escape that
    // becomes a line feed only in the parser and is then trimmed. The \xff and \xed\xa0\x80 rows
    // use ordinary strings because they need the real bytes. The upper-case scheme must come out
    // in lower case, with the rest of the link unchanged.
    const Row rows[] = {
        {"open a link", R"({"action":"open","text":")" + thunder + R"("})", "", K::Text, thunder},
        {"open with its scheme in upper case and space around",
         R"({"action":"open","text":"  THUNDER://QUFodHRwOi8vMTI3LjAuMC4xL2EuemlwWlo=\n"})", "",
         K::Text, thunder},
        {"open an address", R"({"action":"open","text":"ftp://127.0.0.1/电影.mkv"})", "", K::Text,
         "ftp://127.0.0.1/电影.mkv"},
        {"download a link", R"({"action":"download","link":")" + thunder + R"("})", "", K::Download,
         thunder},
        {"a batch",
         R"({"action":"batch","links":[")" + thunder +
             R"(","magnet:?xt=urn:btih:00"],"title":"下载页","url":"http://127.0.0.1/"})",
         "",
         K::Batch,
         "",
         {thunder, "magnet:?xt=urn:btih:00"}},
        {"not UTF-8", "{\"action\":\"open\",\"text\":\"http://a/\xff\"}",
         "消息不是有效的 UTF-8 文本"},
        {"a UTF-8 surrogate", "{\"action\":\"open\",\"text\":\"http://a/\xed\xa0\x80\"}",
         "消息不是有效的 UTF-8 文本"},
        {"not JSON", "action=open", "消息不是有效的 JSON 对象"},
        {"cut off", R"({"action":"open","text":"http://a/)", "消息不是有效的 JSON 对象"},
        {"an array", R"(["open"])", "消息不是有效的 JSON 对象"},
        {"no action", R"({"text":"http://a/"})", "消息中没有操作（action）"},
        {"an action that is no text", R"({"action":1})", "消息中没有操作（action）"},
        {"an unknown action", R"({"action":"delete","text":"http://a/"})", "未知的操作 \"delete\""},
        {"an action in another case", R"({"action":"OPEN","text":"http://a/"})",
         "未知的操作 \"OPEN\""},
        {"open without a text", R"({"action":"open","link":"http://a/"})",
         "转换需要一段文本（text）"},
        {"a text that is no link or address", R"({"action":"open","text":"迅雷下载"})",
         "既不是链接也不是地址"},
        {"a javascript: href", R"({"action":"open","text":"javascript:void(0);"})",
         "既不是链接也不是地址"},
        {"a link wrapping a file address", R"({"action":"open","text":")" + thunderFile + R"("})",
         "不是下载地址"},
        {"download without a link", R"({"action":"download","text":"http://a/"})",
         "下载需要一个链接（link）"},
        {"download of a link with no address in it", R"({"action":"download","link":"qqdl://"})",
         "链接中没有真实地址"},
        {"a batch without links", R"({"action":"batch","links":[],"title":"","url":""})",
         "批量需要一组链接（links）"},
        {"a batch whose links are no list", R"({"action":"batch","links":"http://a/"})",
         "批量需要一组链接（links）"},
        {"a batch with one bad link among good ones",
         R"({"action":"batch","links":[")" + thunder + R"(",")" + thunderFile + R"("]})",
         "第 2 个链接不是下载地址"},
        {"a batch with a number for a link", R"({"action":"batch","links":["http://a/",5]})",
         "第 2 个链接不是文本"},
        {"a batch whose title is a number", R"({"action":"batch","links":["http://a/"],"title":1})",
         "页面的标题（title）和地址（url）须为文本"},
    };
    // Positions in batch errors count from one: a good link followed by a bad one is reported as
    // link 2. One bad link refuses the whole batch, so no request is made for the good one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedRequest parsed = ParseHostRequest(row.body, cp936);
        EXPECT_EQ(parsed.error, row.error);
        ASSERT_EQ(parsed.request.has_value(), row.error.empty());
        if (!parsed.request)
            continue;
        EXPECT_EQ(parsed.request->kind, row.kind);
        EXPECT_EQ(parsed.request->text, row.text);
        // Text and download rows leave `links` empty, so this also checks that no batch came with
        // them.
        EXPECT_EQ(parsed.request->batch.links, row.links);
    }
}

TEST(NativeMessage, APageTitleCannotSplitTheChannelMessage)
{
    const CodePage cp936("CP936");
    const ParsedRequest parsed = ParseHostRequest(
        R"({"action":"batch","links":["http://a/"],"title":"a\u0000b","url":"http://b/"})", cp936);
    ASSERT_TRUE(parsed.request);
    EXPECT_EQ(parsed.request->batch.title, "a b");
    // Equality after the round trip shows that each field of the batch comes back in its own
    // place, none cut or moved by the title.
    EXPECT_EQ(instance::DecodeBatch(instance::EncodeBatch(parsed.request->batch)),
              parsed.request->batch);
}

TEST(NativeCaller, OnlyTheExtensionItself)
{
    const AllowedCallers allowed = KolvenarExtension();
    const std::string origin(allowed.chromiumOrigin);
    const std::string firefox(allowed.firefoxId);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool allowed;
    };
    // Position counts: Chromium's origin is the first argument, Firefox's id the second, after the
    // path of a manifest, so the id alone is refused. The origin must match up to its last slash.
    const Row rows[] = {
        {"Chromium's origin", {origin}, true},
        {"Chromium's origin and a window option", {origin, "--parent-window=0"}, true},
        {"another extension's origin",
         {"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"},
         false},
        {"the origin without its slash", {origin.substr(0, origin.size() - 1)}, false},
        {"Firefox's manifest and id",
         {"/usr/lib/mozilla/native-messaging-hosts/x.json", firefox},
         true},
        {"another Firefox extension", {"/x.json", "other@example.org"}, false},
        {"Firefox's id alone", {firefox}, false},
        {"nobody", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsAllowedCaller(row.args, allowed), row.allowed);
    }
    // The rows above are built from these same values and would pass whatever they were; these two
    // lines pin them.
    EXPECT_EQ(origin, "chrome-extension://gibiahecmlheajppjjambdolfbglblkh/");
    EXPECT_EQ(firefox, "kolvenar@kolvenar.github.io");
}

TEST(HostManifest, NamesTheHostTheProgramAndTheExtension)
{
    const AllowedCallers allowed{"chrome-extension://abc/", "k@x"};
    EXPECT_EQ(
        HostManifest(BrowserFamily::Chromium, "/usr/lib/kolvenar/kolvenar-native-host", allowed),
        "{\n  \"name\": \"io.github.kolvenar.host\",\n  \"description\": \"Kolvenar\",\n"
        "  \"path\": \"/usr/lib/kolvenar/kolvenar-native-host\",\n  \"type\": \"stdio\",\n"
        "  \"allowed_origins\": [\"chrome-extension://abc/\"]\n}\n");
    // The quote in the path must be escaped, or the manifest would not be valid JSON. Firefox gets
    // allowed_extensions where Chromium gets allowed_origins.
    EXPECT_NE(HostManifest(BrowserFamily::Firefox, "/p\"q", allowed)
                  .find("\"path\": \"/p\\\"q\",\n  \"type\": \"stdio\",\n"
                        "  \"allowed_extensions\": [\"k@x\"]"),
              std::string::npos);
}

} // namespace
} // namespace kolvenar::cli
