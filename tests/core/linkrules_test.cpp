// SPDX-License-Identifier: MIT
// What a check reads from an answer or an address, and the safe names made of it: no I/O.
#include "core/filenames.h"
#include "core/inlinelinks.h"
#include "core/linkcheckresult.h"
#include "core/safefilename.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"

#include <gtest/gtest.h>

#include <optional>

namespace kolvenar {
namespace {

// Feeds fixed headers, addresses and answers to the functions behind a link check and compares
// each result with a table row. The names come from a Content-Disposition header, an address, or
// an ed2k or magnet link, and SafeFileName has its own table for what may be used as a file name.
// HTTP answers are built by Answer as plain values and classified without a request. The tests
// that decode names share the one CP936 code page made here on first use.
const CodePage& Gbk()
{
    static const CodePage codePage("CP936");
    return codePage;
}

// "测试文件" in GBK and in UTF-8.
constexpr const char* kGbkName = "\xB2\xE2\xCA\xD4\xCE\xC4\xBC\xFE";
constexpr const char* kUtf8Name = "测试文件";

// The source changes the answer: a plain ASCII name from the address gives nullopt, while the same
// name from the server is returned. Nullopt also stands for input that leaves no usable name, such
// as "", "." or control characters alone. The dot check concerns the whole result, so "../测"
// becomes ".._测" and is kept.
TEST(SafeFileName, Table)
{
    const std::string long200(200, 'a');
    const std::string longChinese = [] {
        std::string name;
        for (int i = 0; i < 100; ++i)
            name += "测"; // 3 bytes each
        return name;
    }();
    struct Row {
        const char* name;
        std::string input;
        NameSource source;
        std::optional<std::string> expected;
    };
    // The limit counts bytes, and a cut falls between characters. With ".zip" taking 4 of the 255
    // bytes, 251 remain for the stem; 83 characters of 3 bytes fill 249, so the result has 253.
    // Without an extension 85 characters fill 255 exactly. In the control-character row the
    // literal is split after \x7F because the following c would otherwise be read as a hex digit;
    // \xC2\x85 is the control character U+0085.
    const Row rows[] = {
        {"ASCII from the address: aria2's own choice", "file.zip", NameSource::Address,
         std::nullopt},
        {"ASCII from the server is given", "file.zip", NameSource::Server, "file.zip"},
        {"Chinese from the address", "测试.zip", NameSource::Address, "测试.zip"},
        {"slashes become _", "a/b\\c测.zip", NameSource::Address, "a_b_c测.zip"},
        {"control characters go",
         "a\tb\r\n\x7F"
         "c\xC2\x85测",
         NameSource::Server, "abc测"},
        {"bytes that are not UTF-8", "\xB2\xE2.zip", NameSource::Address,
         "\xEF\xBF\xBD\xEF\xBF\xBD.zip"},
        {"dot", ".", NameSource::Server, std::nullopt},
        {"dot dot", "..", NameSource::Server, std::nullopt},
        {"nothing left", "\x01\x02", NameSource::Server, std::nullopt},
        {"empty", "", NameSource::Address, std::nullopt},
        {"dot dot with a slash is a name", "../测", NameSource::Server, ".._测"},
        {"long ASCII from the server cut", long200 + long200, NameSource::Server,
         std::string(255, 'a')},
        {"long Chinese cut at a character, extension kept", longChinese + ".zip",
         NameSource::Address, longChinese.substr(0, 249) + ".zip"},
        {"long Chinese without extension", longChinese, NameSource::Server,
         longChinese.substr(0, 255)},
        {"exactly 255 bytes stays", std::string(251, 'b') + "测" + "x", NameSource::Server,
         std::string(251, 'b') + "测" + "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> safe = SafeFileName(row.input, row.source);
        EXPECT_EQ(safe, row.expected);
        // The byte limit is checked apart from the expected text, so it holds for each name
        // returned, also in rows that aren't about length.
        if (safe) {
            EXPECT_LE(safe->size(), kMaxFileNameBytes);
        }
    }
}

// An extended filename* value wins over filename whichever comes first, but only if it can be
// decoded. When it can't, the plain filename is used, and an empty string means that no name was
// found.
TEST(ContentDispositionName, Table)
{
    struct Row {
        const char* name;
        std::string header;
        std::string expected;
    };
    // In the fallback row %B2%E2 is declared as UTF-8 but isn't valid UTF-8, so the result is "a"
    // and not the GBK reading "测". A plain filename declares no charset, so there the raw bytes
    // decide: the same name is recognised in GBK and in UTF-8. A semicolon inside quotes belongs
    // to the name, and a missing closing quote lets the value run to the end.
    const Row rows[] = {
        {"plain token", "attachment; filename=file.zip", "file.zip"},
        {"quoted with ; and escapes", R"(attachment; filename="a;b \"c\".zip")", "a;b \"c\".zip"},
        {"UTF-8 extended value wins over filename",
         "attachment; filename=\"fallback.zip\"; filename*=UTF-8''%E6%B5%8B%E8%AF%95.zip",
         "测试.zip"},
        {"extended value first", "attachment; filename*=utf-8''%E6%B5%8B.zip; filename=x.zip",
         "测.zip"},
        {"GBK extended value", "attachment; filename*=GBK''%B2%E2%CA%D4.zip", "测试.zip"},
        {"extended value with a language", "attachment; filename*=UTF-8'zh'%E6%B5%8B", "测"},
        {"extended value not UTF-8 falls back", "attachment; filename*=UTF-8''%B2%E2; filename=a",
         "a"},
        {"unknown charset falls back", "attachment; filename*=NOPE''abc; filename=b", "b"},
        {"GBK bytes in filename", std::string("attachment; filename=\"") + kGbkName + ".zip\"",
         std::string(kUtf8Name) + ".zip"},
        {"UTF-8 bytes in filename", std::string("attachment; filename=") + kUtf8Name, kUtf8Name},
        {"names are case-blind", "attachment; FileName=\"up.txt\"", "up.txt"},
        {"none", "inline", ""},
        {"empty value", "attachment; filename=\"\"", ""},
        {"unterminated quote", "attachment; filename=\"abc", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ContentDispositionName(row.header, Gbk()), row.expected);
    }
}

// The name is the last path segment with its escapes decoded, and it's empty when the path gives
// none.
TEST(AddressFileName, Table)
{
    struct Row {
        const char* name;
        std::string address;
        TextEncoding encoding;
        std::string expected;
    };
    const Row rows[] = {
        {"plain", "http://h/dir/file.zip?x=1#y", TextEncoding::Utf8, "file.zip"},
        {"GBK escapes in a code-page link", "http://h/%B2%E2%CA%D4.zip", TextEncoding::CodePage,
         "测试.zip"},
        {"GBK escapes in an address typed as UTF-8", "http://h/%B2%E2%CA%D4.zip",
         TextEncoding::Utf8, "测试.zip"},
        {"UTF-8 escapes", "http://h/%E6%B5%8B.zip", TextEncoding::Utf8, "测.zip"},
        {"path ends in /", "http://h/dir/", TextEncoding::Utf8, ""},
        {"no path", "http://h", TextEncoding::Utf8, ""},
        {"query before any path", "http://h?a/b", TextEncoding::Utf8, ""},
        {"a lone %", "ftp://h/100%.txt", TextEncoding::Utf8, "100%.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AddressFileName(row.address, row.encoding, Gbk()), row.expected);
    }
}

// These links carry their name and size in the address itself, so the result is read without a
// request. A size of -1 means unknown.
TEST(ReadInlineLink, Ed2kAndMagnet)
{
    struct Row {
        const char* name;
        std::string address;
        LinkState state;
        std::string fileName;
        long long size;
    };
    // For ed2k, Ok needs both a size and a full hash of 32 hex digits; for magnet it needs xt,
    // while dn and xl may be absent. An incomplete link still reports what could be read: the
    // short-hash row is Unknown but keeps "a.iso" and 5. In dn a + stands for a space, so
    // "%E6%B5%8B+1.mkv" gives "测 1.mkv", and an xl that isn't a number gives -1.
    const Row rows[] = {
        {"ed2k", "ed2k://|file|%E6%B5%8B.avi|123456|0123456789ABCDEF0123456789ABCDEF|/",
         LinkState::Ok, "测.avi", 123456},
        {"ed2k with GBK name", "ed2k://|file|%B2%E2.avi|7|0123456789abcdef0123456789abcdef|/",
         LinkState::Ok, "测.avi", 7},
        {"ed2k with sources after the hash",
         "ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|s,1.2.3.4:4662|/", LinkState::Ok,
         "a.iso", 1},
        {"ed2k without size", "ed2k://|file|a.iso||0123456789ABCDEF0123456789ABCDEF|/",
         LinkState::Unknown, "a.iso", -1},
        {"ed2k short hash", "ed2k://|file|a.iso|5|0123|/", LinkState::Unknown, "a.iso", 5},
        {"ed2k server link", "ed2k://|server|1.2.3.4|4661|/", LinkState::Unknown, "", -1},
        {"magnet", "magnet:?xt=urn:btih:abc&dn=%E6%B5%8B+1.mkv&xl=42", LinkState::Ok, "测 1.mkv",
         42},
        {"magnet without dn and xl", "magnet:?xt=urn:btih:abc", LinkState::Ok, "", -1},
        {"magnet without xt", "magnet:?dn=a&xl=x", LinkState::Unknown, "a", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<LinkCheckResult> result = ReadInlineLink({row.address}, Gbk());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->state, row.state);
        EXPECT_EQ(result->name, row.fileName);
        EXPECT_EQ(result->size, row.size);
        // No server was asked, so the status is 0 and the final address is the link as given.
        EXPECT_EQ(result->http, 0);
        EXPECT_EQ(result->finalAddress, row.address);
    }
    // Nullopt tells the caller that the address isn't an inline link, which differs from an inline
    // link in state Unknown.
    EXPECT_FALSE(ReadInlineLink({"http://h/a"}, Gbk()));
}

// Makes an answer that did arrive: error keeps its default, and the effective address ends in the
// a.zip that the classification test expects as name.
net::HttpResponse Answer(long status, std::vector<net::HttpHeader> headers)
{
    net::HttpResponse answer;
    answer.status = status;
    answer.effectiveUrl = "http://h/a.zip";
    answer.headers = std::move(headers);
    return answer;
}

TEST(ClassifyHttpAnswer, StatesSizesAndRanges)
{
    struct Row {
        const char* name;
        net::HttpResponse answer;
        LinkState state;
        long long size;
        bool resumable;
        std::string type;
    };
    // These three are built without Answer because no usable answer came. They set no effective
    // address, so the name a.zip expected for them has to come from the link's own address.
    net::HttpResponse refused;
    refused.error = net::HttpError::ConnectFailed;
    net::HttpResponse late;
    late.error = net::HttpError::Timeout;
    net::HttpResponse huge;
    huge.error = net::HttpError::TooLarge;
    // For a 206 the size is the total after the slash in Content-Range; its Content-Length of 1
    // covers just the part sent. The total 9876543210 doesn't fit in 32 bits. A 206 shows that
    // ranges work even if the total is *, whereas a 200 needs Accept-Ranges: bytes. The length of
    // a 404 describes the error page, so the size stays -1, and "12x" is rejected whole rather
    // than read as 12.
    const Row rows[] = {
        {"200 with length", Answer(200, {{"Content-Length", "12"}, {"Content-Type", "a/b; x=1"}}),
         LinkState::Ok, 12, false, "a/b"},
        {"200 accepting ranges", Answer(200, {{"content-length", "5"}, {"Accept-Ranges", "bytes"}}),
         LinkState::Ok, 5, true, ""},
        {"Accept-Ranges none", Answer(200, {{"Accept-Ranges", "none"}}), LinkState::Ok, -1, false,
         ""},
        {"206 total",
         Answer(206, {{"Content-Range", "bytes 0-0/9876543210"}, {"Content-Length", "1"}}),
         LinkState::Ok, 9876543210, true, ""},
        {"206 total unknown", Answer(206, {{"Content-Range", "bytes 0-0/*"}}), LinkState::Ok, -1,
         true, ""},
        {"bad length", Answer(200, {{"Content-Length", "12x"}}), LinkState::Ok, -1, false, ""},
        {"404", Answer(404, {{"Content-Length", "9"}}), LinkState::Gone, -1, false, ""},
        {"410", Answer(410, {}), LinkState::Gone, -1, false, ""},
        {"401", Answer(401, {}), LinkState::Denied, -1, false, ""},
        {"403", Answer(403, {}), LinkState::Denied, -1, false, ""},
        {"500", Answer(500, {}), LinkState::ServerError, -1, false, ""},
        {"503", Answer(503, {}), LinkState::ServerError, -1, false, ""},
        {"400", Answer(400, {}), LinkState::Unknown, -1, false, ""},
        {"302 without a place", Answer(302, {}), LinkState::Unknown, -1, false, ""},
        {"refused", refused, LinkState::Unreachable, -1, false, ""},
        {"time-out", late, LinkState::Timeout, -1, false, ""},
        {"huge headers", huge, LinkState::Unknown, -1, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LinkCheckResult result = ClassifyHttpAnswer(row.answer, {"http://h/a.zip"}, Gbk());
        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.size, row.size);
        EXPECT_EQ(result.resumable, row.resumable);
        EXPECT_EQ(result.type, row.type);
        EXPECT_EQ(result.http, row.answer.status);
        EXPECT_EQ(result.name, "a.zip");
    }
    // A range request is needed when the server refused the method (405, 501) or answered 200
    // without a length. A length of 0 counts as known, and a 404 or a failed connection is already
    // an answer.
    EXPECT_TRUE(NeedsRangeRequest(Answer(405, {})));
    EXPECT_TRUE(NeedsRangeRequest(Answer(501, {})));
    EXPECT_TRUE(NeedsRangeRequest(Answer(200, {})));
    EXPECT_FALSE(NeedsRangeRequest(Answer(200, {{"Content-Length", "0"}})));
    EXPECT_FALSE(NeedsRangeRequest(Answer(404, {})));
    EXPECT_FALSE(NeedsRangeRequest(refused));
}

// The text is the Chinese wording and the key a short ASCII word. A key needn't match the
// enumerator: ServerError has "server".
TEST(LinkState, TextsAndKeys)
{
    EXPECT_EQ(LinkStateText(LinkState::Ok), "可下载");
    EXPECT_EQ(LinkStateText(LinkState::Gone), "已失效");
    EXPECT_EQ(LinkStateText(LinkState::Denied), "拒绝访问");
    EXPECT_EQ(LinkStateText(LinkState::ServerError), "服务器错误");
    EXPECT_EQ(LinkStateText(LinkState::Timeout), "超时");
    EXPECT_EQ(LinkStateText(LinkState::Unreachable), "无法连接");
    EXPECT_EQ(LinkStateText(LinkState::Unknown), "未知");
    EXPECT_EQ(LinkStateKey(LinkState::ServerError), "server");
    EXPECT_EQ(LinkStateKey(LinkState::Unreachable), "unreachable");
}

} // namespace
} // namespace kolvenar
