// SPDX-License-Identifier: MIT
#include "jsondump.h"
#include "json/json.h"
#include "json/jsonerrortext.h"
#include "json/jsonmessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kolvenar {
namespace {

namespace msg = jsonmessages;

std::u16string Repeat(std::u16string_view piece, std::size_t count)
{
    std::u16string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Nesting deeper than the reader goes is an ordinary failed read, whatever the depth: the stack
// must never run out.
TEST(JsonLimits, DeepNestingStopsTheRead)
{
    struct Row {
        const char* name;
        std::u16string text;
        std::u16string_view errorsStartWith;
    };
    const Row rows[] = {
        {"a million [", Repeat(u"[", 1000000),
         u"Nesting too deep at position 513 : [[[[[[[[[[[[[[[[[[[[\r\n"},
        {"objects in objects", Repeat(u"{\"a\":", 1000000),
         u"Nesting too deep at position 2561 : {\"a\":{\"a\":{\"a\":{\"a\":\r\n"},
        {"arrays and objects", Repeat(u"[{'k':", 300000), u"Nesting too deep at position "},
        {"closed after the limit", Repeat(u"[", 600) + Repeat(u"]", 600), u"Nesting too deep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<JsonDocument> document = ReadJson(row.text);
        ASSERT_TRUE(document);
        const std::u16string errors = JsonErrors();
        EXPECT_TRUE(errors.starts_with(row.errorsStartWith)) << test::ToUtf8(errors.substr(0, 200));
        // The read stops there: nothing more is added on the way out.
        EXPECT_EQ(errors.find(u"\r\n"), errors.size() - 2);
    }
}

TEST(JsonLimits, DepthWithinTheLimitReads)
{
    const std::u16string text = Repeat(u"[", 512) + u"7" + Repeat(u"]", 512);
    const std::optional<JsonDocument> document = ReadJson(text);
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"");
    const JsonValue* value = &document->root();
    for (int level = 0; level < 512; ++level) {
        ASSERT_NE(value->collection(), nullptr);
        value = value->collection()->Item(1);
        ASSERT_NE(value, nullptr);
    }
    EXPECT_EQ(value->toInteger(), 7);
}

// A million "{" is one bare key up to the end of the text, not a deep tree.
TEST(JsonLimits, MillionBracesAreOneKey)
{
    const std::optional<JsonDocument> document = ReadJson(Repeat(u"{", 1000000));
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"Duplicate key: \r\n");
    ASSERT_EQ(document->dictionary()->count(), 2u);
    EXPECT_EQ(document->dictionary()->begin()->key().size(), 999999u);
}

// Without an end to a stalled array the reader would loop for ever on the same item.
TEST(JsonLimits, StalledArrayEnds)
{
    struct Row {
        const char* name;
        std::u16string text;
        const char* tree;
        std::u16string errors;
    };
    const Row rows[] = {
        {"text ends after an item", u"[1, 2 ", "[1,2]", u"Array not closed at position 7 : \r\n"},
        {"Boolean error", u"[true,tr]", "[true]",
         u"Invalid Boolean at position 7 : tr]\r\nArray not closed at position 7 : tr]\r\n"},
        {"null error", u"[ nope ]", "[]",
         u"Invalid null value at position 3 : nope ]\r\nArray not closed at position 3 : nope "
         u"]\r\n"},
        {"stall inside an object member", u"{\"a\":[t],\"b\":1}", R"({"a":[],"t],b":1})",
         u"Invalid Boolean at position 7 : t],\"b\":1}\r\nArray not closed at position 7 : "
         u"t],\"b\":1}\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<JsonDocument> document = ReadJson(row.text);
        ASSERT_TRUE(document);
        EXPECT_EQ(test::Dump(document), row.tree);
        EXPECT_EQ(JsonErrors(), row.errors);
    }
}

// Every member below quotes the rest of the text; without a bound the error text would grow
// with the square of the input.
TEST(JsonLimits, ErrorTextIsBounded)
{
    std::u16string text = u"{";
    for (int i = 0; i < 200000; ++i)
        text += u"\"k" + test::FromUtf8(std::to_string(i)) + u"\":tru ";
    text += u"}";
    const std::optional<JsonDocument> document = ReadJson(text);
    ASSERT_TRUE(document);
    const std::u16string errors = JsonErrors();
    EXPECT_LE(errors.size(), JsonErrorText::kDefaultLimit + 64);
    EXPECT_TRUE(errors.starts_with(u"Invalid Boolean at position 7 : tru \"k1\":tru"));
    EXPECT_TRUE(errors.ends_with(std::u16string(msg::kTooManyErrors) + u"\r\n"));
    // k0, then truk1 ... truk199999 (each key runs on from the failed "tru"), "tru}" and "".
    EXPECT_EQ(document->dictionary()->count(), 200002u) << "reading goes on after the text is full";
}

TEST(JsonLimits, ErrorTextCutsTheMessageThatReachesTheLimit)
{
    JsonErrorText errors(10);
    errors.add({u"abc", u"\r\n"});
    errors.add({u"0123456789", u"\r\n"});
    errors.add({u"dropped"});
    EXPECT_EQ(errors.text(), u"abc\r\n01234\r\nToo many errors; the rest are left out\r\n");
}

// The shared error text is replaced whole: a reader on another thread sees the messages of one
// complete read, never a mixture.
TEST(JsonLimits, ReadsOnTwoThreads)
{
    const std::u16string first = u"[1,]";
    const std::u16string second = u"{\"a\":1,\"a\":2}";
    const std::u16string firstErrors = u"Invalid number: ]\r\n";
    const std::u16string secondErrors = u"Duplicate key: a\r\n";
    std::atomic<bool> mixed{false};
    auto reader = [&](const std::u16string& text) {
        for (int i = 0; i < 2000; ++i) {
            const auto document = ReadJson(text);
            const std::u16string errors = JsonErrors();
            if (!document || (errors != u"" && errors != firstErrors && errors != secondErrors))
                mixed = true;
            const JsonReadResult own = ReadJsonWithErrors(text);
            if (own.errors != (text == first ? firstErrors : secondErrors))
                mixed = true;
        }
    };
    std::thread a(reader, std::cref(first));
    std::thread b(reader, std::cref(second));
    a.join();
    b.join();
    EXPECT_FALSE(mixed);
}

} // namespace
} // namespace kolvenar
