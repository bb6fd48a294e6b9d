// SPDX-License-Identifier: MIT
#include "resolvers/namiextract.h"

#include "fixtures.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "scriptedhttpserver.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::chrono_literals;

namespace kolvenar {
namespace {

using test::ScriptedHttpServer;
using test::ServerStep;

// Widens char by char without decoding, so it is right for ASCII text alone: a byte from 0x80 up
// would become a wrong unit of its own.
std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Builds the smallest page that yields a link: the address stands between a start marker ending in
// a quote and an end marker beginning with one. It goes in unescaped, so a row decides exactly
// what is cut out.
std::u16string page(std::u16string_view link)
{
    return u"<a href=javascript:AddLink('" + std::u16string(link) + u"');>米人专用链接</a>";
}

TEST(NamiShareLink, Validation)
{
    struct Row {
        const char* name;
        std::u16string text7;
        std::string host;
        bool accepted;
    };
    const Row rows[] = {
        {"share link", u"http://d.namipan.com/d/3b1f0c9e", "d.namipan.com", true},
        {"capital H", u"Http://d.namipan.com/d/3b1f0c9e", "d.namipan.com", true},
        {"capitals throughout", u"HTTP://d.namipan.com/d/3b1f0c9e", "d.namipan.com", false},
        {"host in capitals", u"http://D.NAMIPAN.COM/d/3b1f0c9e", "d.namipan.com", false},
        {"bare prefix", u"http://d.namipan.com/d/", "d.namipan.com", true},
        {"shorter than the prefix", u"http://d.namipan.com/d", "d.namipan.com", false},
        {"empty", u"", "d.namipan.com", false},
        {"other host", u"http://d.namipan.org/d/3b1", "d.namipan.com", false},
        {"leading space", u" http://d.namipan.com/d/3b1", "d.namipan.com", false},
        {"prefix length follows the host", u"http://127.0.0.1:8080/d/abc", "127.0.0.1:8080", true},
        {"longer host, 23 characters are not enough", u"http://127.0.0.1:8080/x/abc",
         "127.0.0.1:8080", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsNamiShareLink(row.text7, row.host), row.accepted);
    }
    EXPECT_EQ(NamiSharePrefix("d.namipan.com").size(), 23u);
}

TEST(NamiExtraction, CutsEscapesAndUnescapes)
{
    const CodePage gbk("CP936");
    struct Row {
        const char* name;
        std::u16string source;
        std::u16string namitext1;
        std::u16string namitext2;
        std::u16string text1;
    };
    // Escaping works on the bytes of the code page passed in: 资料 becomes its four GBK bytes, not
    // six UTF-8 ones. The long row, 409 characters, checks that the address is not cut to some
    // buffer size.
    const Row rows[] = {
        {"escape sequence decoded", page(u"http://x/a%20b.rar"), u"http://x/a%20b.rar",
         u"http://x/a%20b.rar", u"http://x/a b.rar"},
        {"space survives", page(u"http://x/a b.rar"), u"http://x/a b.rar", u"http://x/a%20b.rar",
         u"http://x/a b.rar"},
        {"Chinese name", page(u"http://x/资料.rar"), u"http://x/资料.rar",
         u"http://x/%D7%CA%C1%CF.rar", u"http://x/资料.rar"},
        {"first markers win", page(u"http://x/1.rar") + page(u"http://x/2.rar"), u"http://x/1.rar",
         u"http://x/1.rar", u"http://x/1.rar"},
        {"long address kept", page(u"http://x/" + std::u16string(400, u'z')),
         u"http://x/" + std::u16string(400, u'z'), u"http://x/" + std::u16string(400, u'z'),
         u"http://x/" + std::u16string(400, u'z')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NamiExtraction outcome = ExtractNamiLink(row.source, gbk);
        EXPECT_EQ(outcome.namitext1, row.namitext1);
        EXPECT_EQ(outcome.namitext2, row.namitext2);
        EXPECT_EQ(outcome.namitext3, row.text1);
        EXPECT_EQ(outcome.text1, row.text1);
        EXPECT_EQ(outcome.message, std::nullopt);
    }
}

TEST(NamiExtraction, FailsWithItsMessage)
{
    const CodePage gbk("CP936");
    // The rows break different conditions: no text, no markers, a missing end marker, the end
    // marker ahead of the start marker, and an empty address between them. In the row with
    // "AddLink(');>" a single quote would have to close the start marker and open the end marker
    // at once; the markers may not overlap, so this fails too.
    const std::u16string rows[] = {
        u"",
        u"<html>no link here</html>",
        u"<a href=javascript:AddLink('http://x/a.rar');>other text</a>",
        u"');>米人专用链接</a> then href=javascript:AddLink('http://x/a.rar",
        u"href=javascript:AddLink(');>米人专用链接</a>",
        page(u""),
    };
    for (const std::u16string& source : rows) {
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        const NamiExtraction outcome = ExtractNamiLink(source, gbk);
        // On failure the cut text is an empty string, while the escaped and unescaped forms are
        // unset. Code that reads those two has to test them first.
        EXPECT_EQ(outcome.namitext1, u"");
        EXPECT_EQ(outcome.namitext2, std::nullopt);
        EXPECT_EQ(outcome.text1, std::nullopt);
        // Has to be an ASSERT: the lines below dereference the message.
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->text, u"提取纳米链接失败，请稍候重试！");
        EXPECT_EQ(outcome.message->title, u"Kolvenar提示");
        EXPECT_EQ(outcome.message->icon, MessageIcon::Information);
    }
    EXPECT_EQ(NamiInvalidLinkMessage().text,
              u"请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！");
    EXPECT_EQ(NamiInvalidLinkMessage().title, u"Kolvenar提示");
    EXPECT_EQ(NamiInvalidLinkMessage().icon, MessageIcon::Information);
}

// The rows fix the order in which a charset is chosen: the header, then a meta tag, then UTF-8 if
// the bytes are valid as such, and last the code page passed in. A label that is not known counts
// as no label.
TEST(NamiPage, DecodedByItsDeclaredCharset)
{
    const CodePage gbk("CP936");
    const std::string utf8 = "\xE8\xB5\x84\xE6\x96\x99"; // 资料 in UTF-8
    const std::string gbkBytes = "\xD7\xCA\xC1\xCF";     // 资料 in GBK
    const std::string big5 = "\xB8\xEA\xAE\xC6";         // 資料 in Big5
    struct Row {
        const char* name;
        std::string contentType;
        std::string body;
        std::u16string expected;
    };
    // In the gb2312 row, 0x95 0x4E lies outside GB2312, whose bytes both start at 0xA1, but is a
    // valid GBK pair; reading the label strictly would lose the character. The "header wins" row
    // also has its charset value in quotes, which must be stripped.
    const Row rows[] = {
        {"header charset", "text/html; charset=GBK", gbkBytes, u"资料"},
        {"header wins over meta", "text/html; charset=\"utf-8\"", "<meta charset=gbk>" + utf8,
         u"<meta charset=gbk>资料"},
        {"meta charset", "text/html", "<meta content=\"text/html; charset=big5\">" + big5,
         u"<meta content=\"text/html; charset=big5\">資料"},
        {"gb2312 read as GBK", "text/html; charset=gb2312", "\x95\x4E", u"昇"},
        {"valid UTF-8 without a label", "", utf8, u"资料"},
        {"code page when not UTF-8", "", gbkBytes, u"资料"},
        {"unknown label falls through", "text/html; charset=x-nonsense", utf8, u"资料"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        net::HttpResponse response;
        response.status = 200;
        response.contentType = row.contentType;
        response.body = row.body;
        EXPECT_EQ(DecodePage(response, gbk), row.expected);
    }
}

/// A page as the server sends it.
net::HttpResponse answer(std::string contentType, std::string body)
{
    net::HttpResponse response;
    response.status = 200;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    return response;
}

// The page is searched in its bytes; the outcome must be the one of its whole text.
TEST(NamiPage, ReadInItsBytesAsInItsText)
{
    const CodePage gbk("CP936");
    // The six Chinese characters of the end marker take 12 bytes in GBK and 18 in UTF-8, so a
    // search in bytes needs the marker in the page's own encoding.
    const std::string gbkEnd = "');>\xC3\xD7\xC8\xCB\xD7\xA8\xD3\xC3\xC1\xB4\xBD\xD3</a>";
    const std::string utf8End = "');>\xE7\xB1\xB3\xE4\xBA\xBA\xE4\xB8\x93\xE7\x94\xA8\xE9"
                                "\x93\xBE\xE6\x8E\xA5</a>";
    const std::string start = "<a href=javascript:AddLink('";
    const std::string gbkName = "\xD7\xCA\xC1\xCF"; // 资料
    const std::string utf8Name = "\xE8\xB5\x84\xE6\x96\x99";
    struct Row {
        const char* name;
        std::string contentType;
        std::string body;
        std::u16string text1; // empty: the failure message; "?" where CP936 lacks a character
    };
    // In GBK, 0x81 followed by "h" is one character, so that "href" is no marker in the text. The
    // first end marker then stands before the first real start marker, and the page fails although
    // a complete link follows. 0xFF is no lead byte and leaves the "h" alone; 0xD7 before a quote
    // can't form a pair, so the end marker survives and the stray byte becomes "?". The four
    // GB18030 bytes are one character, hence one "?". The UTF-16 row passes its length, 16,
    // because the literal holds zero bytes.
    const Row rows[] = {
        {"UTF-8 without a label", "text/html",
         start + "http://x/" + utf8Name + "%20b.rar" + utf8End, u"http://x/资料 b.rar"},
        {"GBK by the header", "text/html; charset=GBK", start + "http://x/" + gbkName + gbkEnd,
         u"http://x/资料"},
        {"gb2312 by a meta tag", "text/html",
         "<meta charset=gb2312>" + start + "http://x/" + gbkName + gbkEnd, u"http://x/资料"},
        {"not UTF-8: the code page", "", start + "http://x/" + gbkName + gbkEnd, u"http://x/资料"},
        {"GBK: the first start marker is the trail of a pair", "text/html; charset=gbk",
         "\x81href=javascript:AddLink('http://x/1" + gbkEnd + start + "http://x/2" + gbkEnd, u""},
        {"GBK: a start marker after a refused byte", "text/html; charset=gbk",
         "\xFF" + start.substr(3) + "http://x/2" + gbkEnd, u"http://x/2"},
        {"GBK: a lead byte just before the end marker", "text/html; charset=gbk",
         start + "http://x/a\xD7" + gbkEnd, u"http://x/a?"},
        {"GBK page holding the UTF-8 marker", "text/html; charset=gbk",
         start + "http://x/a" + utf8End, u""},
        {"UTF-8 label, bad bytes in the link", "text/html; charset=utf-8",
         start + "http://x/\xE8\xB5" + utf8End, u"http://x/??"},
        {"end marker at the very end", "", start + "http://x/a" + utf8End, u"http://x/a"},
        {"end marker cut short", "", start + "http://x/a" + utf8End.substr(0, utf8End.size() - 1),
         u""},
        {"several links: the first", "",
         start + "http://x/1" + utf8End + start + "http://x/2" + utf8End, u"http://x/1"},
        {"end marker before the start marker", "", utf8End + start + "http://x/1" + utf8End, u""},
        {"Big5 has no such characters", "text/html; charset=big5",
         start + "http://x/1" + gbkEnd + utf8End, u""},
        {"GB18030 is read as text", "text/html; charset=gb18030",
         start + "http://x/\x81\x30\x81\x30" + gbkEnd, u"http://x/?"},
        {"UTF-16 is read as text", "text/html; charset=utf-16le",
         std::string("<\0a\0 \0h\0r\0e\0f\0=\0", 16), u""},
        {"empty page", "", "", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const net::HttpResponse response = answer(row.contentType, row.body);
        const NamiExtraction fromBytes = ExtractNamiLink(response, gbk);
        // Compares the whole results, so the byte search may not differ from the text search in
        // any field the comparison covers, not just in the final address.
        EXPECT_EQ(fromBytes, ExtractNamiLink(DecodePage(response, gbk), gbk));
        EXPECT_EQ(fromBytes.text1.value_or(u""), row.text1);
        EXPECT_EQ(fromBytes.message.has_value(), row.text1.empty());
    }
}

TEST(NamiPage, ReadInItsBytesAsInItsTextOnRandomPages)
{
    const CodePage gbk("CP936");
    const std::u16string pieces[] = {
        u"<a href=javascript:AddLink('",
        u"');>米人专用链接</a>",
        u"http://x/",
        u"资料",
        u"%20",
        u" ",
        u"h",
        u"'",
        u"米人",
        u"<p>纳米盘</p>\n",
    };
    const char* labels[] = {"", "text/html", "text/html; charset=gbk", "text/html; charset=utf-8",
                            "text/html; charset=big5"};
    const CodePage& writer = gbk;
    const CodePage utf8("UTF-8");
    // The fixed seed gives the same pages on each run, so a failure can be repeated.
    std::mt19937 random(1224);
    for (int round = 0; round < 600; ++round) {
        const std::string label = labels[random() % std::size(labels)];
        // A page labelled utf-8 is written in UTF-8; under the other labels a coin decides. Text
        // that contradicts its label is therefore part of the test, and both ways of reading must
        // go wrong alike.
        const bool inUtf8 = label.find("utf-8") != std::string::npos || random() % 2;
        std::string body;
        for (int i = static_cast<int>(random() % 10); i > 0; --i) {
            if (random() % 5 == 0)
                body.push_back(static_cast<char>(0x80 + random() % 0x80)); // a stray byte
            else
                body += (inUtf8 ? utf8 : writer).toBytes(pieces[random() % std::size(pieces)]);
        }
        const net::HttpResponse response = answer(label, body);
        SCOPED_TRACE(label + " " + testing::PrintToString(body));
        ASSERT_EQ(ExtractNamiLink(response, gbk), ExtractNamiLink(DecodePage(response, gbk), gbk));
        // Asks for 0 to 39 UTF-16 units, often more than the page has. substr(0, units) then gives
        // the whole text, and DecodePageStart has to stop there as well.
        const size_t units = random() % 40;
        ASSERT_EQ(DecodePageStart(response, gbk, units),
                  DecodePage(response, gbk).substr(0, units));
    }
}

TEST(NamiPage, StartDecodedAsTheWholePageBegins)
{
    const CodePage gbk("CP936");
    const std::string chinese = "\xE8\xB5\x84\xE6\x96\x99"; // 资料, three bytes a character
    struct Row {
        const char* name;
        std::string contentType;
        std::string body;
    };
    // A round adds 7 bytes and 3 UTF-16 units, so the page has 21000 bytes and 9000 units. The
    // largest request, 8000 units, still ends inside it, and the odd round length moves the
    // character boundaries against any even block size.
    std::string longUtf8;
    for (int i = 0; i < 3000; ++i)
        longUtf8 += chinese + "a";
    // Five bytes a round: two pairs and 0xFF, which begins no pair. Pairs thus start at even
    // offsets in one round and at odd offsets in the next.
    std::string longGbk;
    for (int i = 0; i < 3000; ++i)
        longGbk += "\xD7\xCA\xC1\xCF\xFF";
    const Row rows[] = {
        {"UTF-8, cut inside characters", "", longUtf8},
        {"GBK, cut inside pairs", "text/html; charset=gbk", longGbk},
        {"GB18030, read whole", "text/html; charset=gb18030", longGbk},
        {"shorter than asked", "", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const net::HttpResponse response = answer(row.contentType, row.body);
        const std::u16string whole = DecodePage(response, gbk);
        for (const size_t units : {size_t{0}, size_t{1}, size_t{17}, size_t{1000}, size_t{8000}})
            EXPECT_EQ(DecodePageStart(response, gbk, units), whole.substr(0, units));
    }
}

TEST(NamiPage, FetchedFromTheShareLink)
{
    const CodePage gbk("CP936");
    const std::string fixture = test::ReadFixture("nami-page-gbk.html");
    // The header below names no charset, so the page has to be decoded from its own content or the
    // code page.
    ScriptedHttpServer server([&](const std::string&, int) {
        return std::vector<ServerStep>{
            {ScriptedHttpServer::answer(200, fixture, "Content-Type: text/html\r\n")}};
    });
    auto session = net::OpenHttpSession(net::kProgramUserAgent);
    const std::u16string link = ascii("http://" + server.hostPort() + "/d/3b1f0c9e");
    const std::u16string source = FetchNamiPage(session.get(), link, gbk, 1s);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].substr(0, 24), "GET /d/3b1f0c9e HTTP/1.1");

    // A pasted link with a space or Chinese in it goes out escaped.
    FetchNamiPage(session.get(), ascii("http://" + server.hostPort()) + u"/d/a b资料%41", gbk, 1s);
    ASSERT_EQ(server.requests().size(), 2u);
    // The space and the Chinese bytes are escaped, while the "%41" already in the link goes out as
    // it is, neither doubled to "%2541" nor decoded to "A".
    EXPECT_EQ(server.requests()[1].substr(0, 38), "GET /d/a%20b%D7%CA%C1%CF%41 HTTP/1.1\r\n");

    const NamiExtraction outcome = ExtractNamiLink(source, gbk);
    EXPECT_EQ(outcome.namitext1, u"http://dl.nami.example/f/资料%20合集.rar");
    EXPECT_EQ(outcome.text1, u"http://dl.nami.example/f/资料 合集.rar");
}

TEST(NamiPage, FetchFailuresGiveTheEmptyText)
{
    const CodePage gbk("CP936");
    auto session = net::OpenHttpSession(net::kProgramUserAgent);
    // Accepts the request but sends nothing, so the 300 ms limit has to end the wait.
    ScriptedHttpServer silent([](const std::string&, int) {
        return std::vector<ServerStep>{{"", 0ms, true}};
    });
    EXPECT_EQ(
        FetchNamiPage(session.get(), ascii("http://" + silent.hostPort() + "/d/x"), gbk, 300ms),
        u"");
    // Counts on nothing listening at port 9 of the loopback address. Without a session the result
    // is the same empty text, so callers can't tell the causes apart by it.
    EXPECT_EQ(FetchNamiPage(session.get(), u"http://127.0.0.1:9/d/x", gbk, 300ms), u"");
    EXPECT_EQ(FetchNamiPage(nullptr, u"http://127.0.0.1:9/d/x", gbk, 300ms), u"");
}

} // namespace
} // namespace kolvenar
