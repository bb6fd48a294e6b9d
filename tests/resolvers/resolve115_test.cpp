// SPDX-License-Identifier: MIT
#include "resolvers/resolve115.h"

#include "fixtures.h"
#include "platform/codepage.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

using Boxes = std::array<std::u16string, 5>;

TEST(PickCode, TakenFromText6)
{
    Settings settings;
    settings.share115Host = "u.115.com";
    settings.share115AltHost = "115.com";
    struct Row {
        const char* name;
        std::u16string text6;
        std::u16string expected;
    };
    const Row rows[] = {
        {"full share link", u"http://u.115.com/file/f8b8306197", u"f8b8306197"},
        {"alternate share link", u"http://115.com/file/f8b8306197", u"f8b8306197"},
        {"bare code with spaces", u"  f8b8306197  ", u"f8b8306197"},
        {"link with spaces around", u" http://u.115.com/file/f8b8306197 ", u"f8b8306197"},
        {"only the prefix", u"http://u.115.com/file/", u""},
        {"only spaces", u"   ", u""},
        {"every occurrence removed", u"http://u.115.com/file/abhttp://u.115.com/file/cd", u"abcd"},
        {"prefix case matters", u"HTTP://u.115.com/file/f8b8306197",
         u"HTTP://u.115.com/file/f8b8306197"},
        {"tabs are not trimmed", u"\tf8b8306197", u"\tf8b8306197"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExtractPickCode(row.text6, settings), row.expected);
    }
}

TEST(Resolve115, AnswerFillsTheBoxesAndTheChosenLine)
{
    const CodePage gbk("CP936");
    const std::u16string answer = gbk.toText(test::ReadFixture("answer-ok.json"));
    const Boxes boxes{u"工具包.rar", u"2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12",
                      u"http://tel.115.example/f/1.rar", u"http://uni.115.example/f/1.rar",
                      u"http://bak.115.example/f/1.rar"};
    struct Row {
        Line115 line;
        std::u16string text1;
        std::u16string label;
    };
    const Row rows[] = {
        {Line115::Telecom, u"http://tel.115.example/f/1.rar", u"电信地址:"},
        {Line115::Unicom, u"http://uni.115.example/f/1.rar", u"联通地址:"},
        {Line115::Backup, u"http://bak.115.example/f/1.rar", u"备份地址:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.line));
        const Resolution115 outcome = Resolve115Answer(answer, row.line);
        EXPECT_EQ(outcome.message, std::nullopt);
        EXPECT_EQ(outcome.resultBoxes, boxes);
        EXPECT_EQ(outcome.text1, row.text1);
        EXPECT_EQ(outcome.label1, row.label);
    }
}

TEST(Resolve115, RefusalShowsTheServiceMessageAndKeepsTheLabel)
{
    const CodePage gbk("CP936");
    const Resolution115 outcome =
        Resolve115Answer(gbk.toText(test::ReadFixture("answer-refused.json")), Line115::Unicom);
    const Message expected{u"出错信息：提取码不存在或已过期", u"Kolvenar错误",
                           MessageIcon::Information};
    EXPECT_EQ(outcome.message, expected);
    EXPECT_EQ(outcome.resultBoxes, std::nullopt);
    EXPECT_EQ(outcome.text1, std::nullopt);
    EXPECT_EQ(outcome.label1, std::nullopt);
}

TEST(Resolve115, ParseErrorIsShownAndTheLabelStillChanges)
{
    const CodePage gbk("CP936");
    const Resolution115 outcome =
        Resolve115Answer(gbk.toText(test::ReadFixture("answer-malformed.json")), Line115::Backup);
    ASSERT_TRUE(outcome.message);
    EXPECT_FALSE(outcome.message->text.empty());
    EXPECT_EQ(outcome.message->title, u"Kolvenar解析出错");
    EXPECT_EQ(outcome.message->icon, MessageIcon::Information);
    EXPECT_EQ(outcome.resultBoxes, std::nullopt);
    EXPECT_EQ(outcome.text1, std::nullopt);
    EXPECT_EQ(outcome.label1, u"备份地址:");
}

TEST(Resolve115, OddAnswersNeverStopTheProgram)
{
    struct Row {
        const char* name;
        std::u16string answer;
        std::optional<std::u16string> messageText; // refusal text, when one is shown
        std::optional<Boxes> boxes;
        std::optional<std::u16string> label;
    };
    const std::u16string label = u"电信地址:";
    const Row rows[] = {
        {"empty answer (network failure)", u"", std::nullopt, std::nullopt, label},
        {"HTML error page", u"<html>404</html>", std::nullopt, std::nullopt, label},
        {"State missing counts as refused", u"{\"Message\":\"m\"}", u"出错信息：m", std::nullopt,
         std::nullopt},
        {"State zero counts as refused", u"{\"State\":0}", u"出错信息：", std::nullopt,
         std::nullopt},
        {"top-level list", u"[{\"State\":true}]", u"出错信息：", std::nullopt, std::nullopt},
        {"Message not a text", u"{\"State\":false,\"Message\":{\"a\":1}}", u"出错信息：",
         std::nullopt, std::nullopt},
        {"Message a number", u"{\"State\":false,\"Message\":404}", u"出错信息：404", std::nullopt,
         std::nullopt},
        {"Message a negative number", u"{\"State\":false,\"Message\":-2}", u"出错信息：-2",
         std::nullopt, std::nullopt},
        {"Message a fraction", u"{\"State\":false,\"Message\":1.5}", u"出错信息：1.5",
         std::nullopt, std::nullopt},
        {"DownloadUrl missing", u"{\"State\":true,\"FileName\":\"a.rar\",\"Sha1\":\"s\"}",
         std::nullopt, Boxes{u"a.rar", u"s", u"", u"", u""}, label},
        {"DownloadUrl short", u"{\"State\":true,\"DownloadUrl\":[{\"Url\":\"http://1\"}]}",
         std::nullopt, Boxes{u"", u"", u"http://1", u"", u""}, label},
        {"nulls and wrong types",
         u"{\"State\":true,\"FileName\":null,\"Sha1\":12,\"DownloadUrl\":[null,{\"Url\":null},"
         u"{\"Url\":[1]},{\"Url\":\"http://4\"}]}",
         std::nullopt, Boxes{}, label},
        {"DownloadUrl an object", u"{\"State\":true,\"DownloadUrl\":{\"Url\":\"http://1\"}}",
         std::nullopt, Boxes{}, label},
        {"entries without Url", u"{\"State\":true,\"DownloadUrl\":[{\"url\":\"http://1\"},7]}",
         std::nullopt, Boxes{}, label},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Resolution115 outcome = Resolve115Answer(row.answer, Line115::Telecom);
        if (row.messageText) {
            ASSERT_TRUE(outcome.message);
            EXPECT_EQ(outcome.message->text, *row.messageText);
            EXPECT_EQ(outcome.message->title, u"Kolvenar错误");
        } else {
            EXPECT_EQ(outcome.message, std::nullopt);
        }
        EXPECT_EQ(outcome.resultBoxes, row.boxes);
        EXPECT_EQ(outcome.text1, row.boxes ? std::optional((*row.boxes)[2]) : std::nullopt);
        EXPECT_EQ(outcome.label1, row.label);
    }
}

} // namespace
} // namespace kolvenar
