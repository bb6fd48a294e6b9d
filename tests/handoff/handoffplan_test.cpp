// SPDX-License-Identifier: MIT
#include "handoff/handoffplan.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolvenar {
namespace {

using Action = HandOffPlan::Action;
constexpr auto kThunder = LinkFormat::Thunder;
constexpr auto kCodePage = TextEncoding::CodePage;
constexpr auto kUtf8 = TextEncoding::Utf8;

std::string Ascii(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

TEST(PlanHandOff, EachBoxGoesWhereAndInTheBytesItWasRead)
{
    const CodePage cp936("CP936");
    const std::u16string gbkThunder = EncodeThunder(u"http://x/下载.rar", cp936);
    const std::u16string plainThunder = EncodeThunder(u"http://x/a.rar", cp936);
    struct Row {
        const char* name;
        std::optional<LinkFormat> box;
        std::u16string text;
        SchemeHandler handler;
        bool aria2;
        std::u16string text1Read;
        TextEncoding text1Encoding;
        Action action;
        std::string sent; // the handed text (ASCII here) or aria2's address
    };
    const Row rows[] = {
        {"an address and no handler",
         {},
         u"http://x/a.rar",
         SchemeHandler::None,
         false,
         u"",
         kUtf8,
         Action::Nothing,
         ""},
        {"a typed address goes as UTF-8",
         {},
         u"http://x/下载.rar",
         SchemeHandler::Other,
         false,
         u"",
         kUtf8,
         Action::OpenHandler,
         "http://x/%E4%B8%8B%E8%BD%BD.rar"},
        {"Text1's own address in its read bytes",
         {},
         u"http://x/下载.rar",
         SchemeHandler::Other,
         false,
         u"http://x/下载.rar",
         kCodePage,
         Action::OpenHandler,
         "http://x/%CF%C2%D4%D8.rar"},
        {"Text1 changed since it was read",
         {},
         u"http://x/下载.rar",
         SchemeHandler::Other,
         false,
         u"http://x/下载.rar1",
         kCodePage,
         Action::OpenHandler,
         "http://x/%E4%B8%8B%E8%BD%BD.rar"},
        {"Text1 to aria2 over its handler",
         {},
         u"http://x/下载.rar",
         SchemeHandler::Other,
         true,
         u"http://x/下载.rar",
         kCodePage,
         Action::SendToAria2,
         "http://x/%CF%C2%D4%D8.rar"},
        {"the first of two addresses",
         {},
         u"http://x/a.rar http://y/b.rar",
         SchemeHandler::Other,
         false,
         u"",
         kUtf8,
         Action::OpenHandler,
         "http://x/a.rar"},
        {"a link to its handler unchanged", kThunder, gbkThunder, SchemeHandler::Other, true, u"",
         kUtf8, Action::OpenHandler, Ascii(gbkThunder)},
        {"a link's first of a list", kThunder, plainThunder + u"\n" + gbkThunder,
         SchemeHandler::Other, false, u"", kUtf8, Action::OpenHandler, Ascii(plainThunder)},
        {"a link Kolvenar handles goes to aria2 in its payload's bytes", kThunder, gbkThunder,
         SchemeHandler::Kolvenar, true, u"", kUtf8, Action::SendToAria2,
         "http://x/%CF%C2%D4%D8.rar"},
        {"a link without handler nor aria2", kThunder, gbkThunder, SchemeHandler::Kolvenar, false,
         u"", kUtf8, Action::Nothing, ""},
        {"a link that does not unwrap: nothing to send", kThunder, u"thunder://!!!",
         SchemeHandler::None, true, u"", kUtf8, Action::SendToAria2, ""},
        {"a box without an address: nothing to send",
         {},
         u"hello",
         SchemeHandler::None,
         true,
         u"",
         kUtf8,
         Action::SendToAria2,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::u16string> asked;
        const HandOffPlan plan = PlanHandOff({
            .boxFormat = row.box,
            .boxText = row.text,
            .handlerFor =
                [&](std::u16string_view text) {
                    asked.emplace_back(text);
                    return row.handler;
                },
            .aria2Configured = row.aria2,
            .codePage = cp936,
            .text1Read = row.text1Read,
            .text1Encoding = row.text1Encoding,
        });
        EXPECT_EQ(plan.action, row.action);
        EXPECT_EQ(plan.note, u"");
        ASSERT_EQ(asked.size(), 1u);
        if (row.action == Action::OpenHandler) {
            EXPECT_EQ(Ascii(plan.text), row.sent);
            if (row.box) {
                EXPECT_EQ(asked[0], plan.text) << "the handler of the link it is given";
            }
        } else {
            EXPECT_EQ(plan.text, u"");
        }
        EXPECT_EQ(plan.aria2Address, row.action == Action::SendToAria2 ? row.sent : "");
    }
}

// A text of another scheme, typed or wrapped in a link, is refused before any program
// is looked up: the desktop might run whatever it has for that scheme.
TEST(PlanHandOff, AnotherSchemeIsRefusedWithANote)
{
    const CodePage cp936("CP936");
    struct Row {
        const char* name;
        std::optional<LinkFormat> box;
        std::u16string text;
    };
    const Row rows[] = {
        {"an address of another scheme", {}, u"evil://x/$(id)"},
        {"a link in the real-address box", {}, EncodeThunder(u"evil://x", cp936)},
        {"a link wrapping another scheme", kThunder, EncodeThunder(u"file:///etc/passwd", cp936)},
        {"a typed scheme in a link box", LinkFormat::RayFile, u"javascript:alert(1)"},
    };
    for (const Row& row : rows) {
        for (const bool aria2 : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (aria2 ? ", aria2 set" : ""));
            int asked = 0;
            const HandOffPlan plan = PlanHandOff({
                .boxFormat = row.box,
                .boxText = row.text,
                .handlerFor =
                    [&](std::u16string_view) {
                        ++asked;
                        return SchemeHandler::Other;
                    },
                .aria2Configured = aria2,
                .codePage = cp936,
            });
            EXPECT_EQ(plan.action, Action::Note);
            EXPECT_EQ(plan.note, u"不是下载地址");
            EXPECT_EQ(plan.text, u"");
            EXPECT_EQ(plan.aria2Address, "");
            EXPECT_EQ(asked, 0);
        }
    }
}

} // namespace
} // namespace kolvenar
