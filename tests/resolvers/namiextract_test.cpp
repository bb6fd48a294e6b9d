// SPDX-License-Identifier: MIT
#include "resolvers/namiextract.h"

#include "fixtures.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "scriptedhttpserver.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace kolvenar {
namespace {

using test::ScriptedHttpServer;
using test::ServerStep;

std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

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
        EXPECT_EQ(outcome.namitext1, u"");
        EXPECT_EQ(outcome.namitext2, std::nullopt);
        EXPECT_EQ(outcome.text1, std::nullopt);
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

TEST(NamiPage, FetchedFromTheShareLink)
{
    const CodePage gbk("CP936");
    const std::string fixture = test::ReadFixture("nami-page-gbk.html");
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
    EXPECT_EQ(server.requests()[1].substr(0, 38), "GET /d/a%20b%D7%CA%C1%CF%41 HTTP/1.1\r\n");

    const NamiExtraction outcome = ExtractNamiLink(source, gbk);
    EXPECT_EQ(outcome.namitext1, u"http://dl.nami.example/f/资料%20合集.rar");
    EXPECT_EQ(outcome.text1, u"http://dl.nami.example/f/资料 合集.rar");
}

TEST(NamiPage, FetchFailuresGiveTheEmptyText)
{
    const CodePage gbk("CP936");
    auto session = net::OpenHttpSession(net::kProgramUserAgent);
    ScriptedHttpServer silent([](const std::string&, int) {
        return std::vector<ServerStep>{{"", 0ms, true}};
    });
    EXPECT_EQ(
        FetchNamiPage(session.get(), ascii("http://" + silent.hostPort() + "/d/x"), gbk, 300ms),
        u"");
    EXPECT_EQ(FetchNamiPage(session.get(), u"http://127.0.0.1:9/d/x", gbk, 300ms), u"");
    EXPECT_EQ(FetchNamiPage(nullptr, u"http://127.0.0.1:9/d/x", gbk, 300ms), u"");
}

} // namespace
} // namespace kolvenar
