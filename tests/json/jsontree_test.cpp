// SPDX-License-Identifier: MIT
#include "jsondump.h"
#include "json/json.h"
#include "json/jsonmessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace kolvenar {
namespace {

using test::Dump;
using test::FromUtf8;

// Runs the JSON reader over a fixture and inline texts, then checks the tree it returns. ReadJson
// gives an optional JsonDocument, and the tests reach its content through the dictionary,
// collection or value accessors. JsonErrors is read after ReadJson and is expected to describe the
// latest read alone. The references and pointers taken from a tree are used while its document is
// still alive.
std::string ReadFixture(const char* name)
{
    std::ifstream file(std::string(KOLVENAR_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream content;
    // A fixture that cannot be opened yields an empty string here, not an error of its own.
    content << file.rdbuf();
    return content.str();
}

TEST(JsonTree, Answer115)
{
    const std::optional<JsonDocument> document = ReadJson(FromUtf8(ReadFixture("answer115.json")));
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"");
    const Dictionary* answer = document->dictionary();
    ASSERT_NE(answer, nullptr);
    // Shows just that State does not count as false; its kind is not checked.
    EXPECT_FALSE(answer->Item(u"State").equalsFalse());
    EXPECT_EQ(answer->Item(u"FileName").text(), u"测试 文件.rar");
    EXPECT_EQ(answer->Item(u"Sha1").text(), u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

    const Collection* urls = answer->Item(u"DownloadUrl").collection();
    ASSERT_NE(urls, nullptr);
    ASSERT_EQ(urls->count(), 3u);
    // Items are numbered from 1, so Item(2) is the middle one of the three.
    const JsonValue* second = urls->Item(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->dictionary(), nullptr);
    EXPECT_EQ(second->dictionary()->Item(u"Url").text(),
              u"http://127.0.0.1:9/unicom/file.rar?t=1&k=b");

    // Members keep the order of the text.
    std::u16string keys;
    for (const Dictionary::Member& member : *answer)
        keys += std::u16string(member.key()) + u",";
    EXPECT_EQ(keys, u"State,Message,FileName,FileSize,Sha1,DownloadUrl,");
}

TEST(JsonTree, RefusalAnswerAndMissingMembers)
{
    // The text is an object, so dictionary() can be dereferenced below without a null check of its
    // own.
    const auto document = ReadJson(u"{\"State\":false,\"Message\":\"m\"}");
    ASSERT_TRUE(document);
    const Dictionary& answer = *document->dictionary();
    EXPECT_TRUE(answer.Item(u"State").equalsFalse());
    EXPECT_EQ(answer.Item(u"Message").text(), u"m");
    // An absent member is the empty value: it reads as the empty text and equals false.
    const JsonValue& missing = answer.Item(u"DownloadUrl");
    // Item returns a reference even for an absent key, so lookups can be chained; find is the one
    // that returns null.
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.equalsFalse());
    EXPECT_EQ(missing.text(), u"");
    EXPECT_EQ(missing.collection(), nullptr);
    EXPECT_EQ(answer.find(u"state"), nullptr) << "keys compare case";
    EXPECT_FALSE(answer.contains(u"Message "));
}

TEST(JsonTree, CollectionIndexOutsideTheItems)
{
    const auto document = ReadJson(u"[10,20,30]");
    ASSERT_TRUE(document);
    const Collection& items = *document->collection();
    // Three items make 1 to 3 the valid range: 0 and -1 lie below it and 4 just above. For the
    // minimum value, index - 1 would overflow a signed 64-bit integer, so the range must be
    // settled without that subtraction.
    for (std::int64_t index :
         {std::int64_t(0), std::int64_t(-1), std::int64_t(4), std::int64_t(1) << 32,
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(items.Item(index), nullptr);
    }
    ASSERT_NE(items.Item(1), nullptr);
    EXPECT_EQ(items.Item(1)->toInteger(), 10);
    ASSERT_NE(items.Item(3), nullptr);
    EXPECT_EQ(items.Item(3)->toInteger(), 30);

    const auto empty = ReadJson(u"[]");
    ASSERT_TRUE(empty);
    // An empty array is still a collection, but even its first index is outside.
    EXPECT_EQ(empty->collection()->Item(1), nullptr);
    EXPECT_EQ(empty->dictionary(), nullptr);
}

TEST(JsonTree, AccessorsOnEveryKind)
{
    const auto document = ReadJson(u"[null,true,false,0,7,0.0,2.5,\"\",\"t\",{},[]]");
    ASSERT_TRUE(document);
    ASSERT_EQ(JsonErrors(), u"");
    // One expected answer per accessor. An empty optional means that the accessor has no answer
    // for that kind, which differs from an answer of false or 0.
    struct Row {
        JsonValue::Kind kind;
        bool equalsFalse;
        std::optional<bool> boolean;
        std::optional<std::int32_t> integer;
        std::optional<double> number;
        std::u16string_view text;
        bool dictionary;
        bool collection;
    };
    using K = JsonValue::Kind;
    // The rows follow the order of the array above. Zero equals false as 0 and as 0.0, while null,
    // the empty text and the empty containers do not. An integer also reads as a double, 7 as 7.0,
    // but 0.0 gives no integer.
    const Row rows[] = {
        {K::Null, false, {}, {}, {}, u"", false, false},
        {K::Boolean, false, true, {}, {}, u"", false, false},
        {K::Boolean, true, false, {}, {}, u"", false, false},
        {K::Integer, true, {}, 0, 0.0, u"", false, false},
        {K::Integer, false, {}, 7, 7.0, u"", false, false},
        {K::Double, true, {}, {}, 0.0, u"", false, false},
        {K::Double, false, {}, {}, 2.5, u"", false, false},
        {K::Text, false, {}, {}, {}, u"", false, false},
        {K::Text, false, {}, {}, {}, u"t", false, false},
        {K::Dictionary, false, {}, {}, {}, u"", true, false},
        {K::Collection, false, {}, {}, {}, u"", false, true},
    };
    const Collection& items = *document->collection();
    // Stops the test on a mismatch, because the loop dereferences Item for each row without a null
    // check.
    ASSERT_EQ(items.count(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i + 1);
        const Row& row = rows[i];
        const JsonValue& value = *items.Item(std::int64_t(i + 1));
        EXPECT_EQ(value.kind(), row.kind);
        EXPECT_EQ(value.equalsFalse(), row.equalsFalse);
        EXPECT_EQ(value.toBoolean(), row.boolean);
        EXPECT_EQ(value.toInteger(), row.integer);
        EXPECT_EQ(value.toDouble(), row.number);
        EXPECT_EQ(value.text(), row.text);
        EXPECT_EQ(value.dictionary() != nullptr, row.dictionary);
        EXPECT_EQ(value.collection() != nullptr, row.collection);
    }
}

// Large objects find duplicates and look keys up through an index; both must agree with the
// order of the members across the size where the reader switches to it.
TEST(JsonTree, LargeObjectIndex)
{
    // The complete text adds an empty key, so size 15 makes 16 members and size 16 makes 17.
    for (int size : {1, 15, 16, 17, 100, 5000}) {
        SCOPED_TRACE(size);
        std::u16string text = u"{";
        for (int i = 0; i < size; ++i)
            text +=
                u"\"k" + FromUtf8(std::to_string(i)) + u"\":" + FromUtf8(std::to_string(i)) + u",";
        // text itself keeps its open brace and trailing comma, so the duplicate cases below can
        // append another ending. Size 1 gives {"k0":0,"":-1} here.
        const std::u16string complete = text + u"\"\":-1}";
        auto document = ReadJson(complete);
        ASSERT_TRUE(document);
        EXPECT_EQ(JsonErrors(), u"");
        const Dictionary& dictionary = *document->dictionary();
        ASSERT_EQ(dictionary.count(), std::size_t(size + 1));
        int number = 0;
        for (const Dictionary::Member& member : dictionary) {
            const std::u16string key =
                number < size ? u"k" + FromUtf8(std::to_string(number)) : u"";
            ASSERT_EQ(member.key(), key);
            // Compares the lookup by key with the position in the iteration; the empty key comes
            // last and holds -1.
            ASSERT_EQ(dictionary.Item(key).toInteger(), number < size ? number : -1);
            ++number;
        }
        // A mere prefix of the stored keys, or a key that differs only in case, must not match.
        EXPECT_TRUE(dictionary.Item(u"k").isEmpty());
        EXPECT_TRUE(dictionary.Item(u"K0").isEmpty());

        // A repeated key ends the object, wherever the first one stood.
        for (int repeated : {0, size / 2, size - 1}) {
            SCOPED_TRACE(repeated);
            const std::u16string key = u"k" + FromUtf8(std::to_string(repeated));
            // The assignment replaces the tree that dictionary refers to, so that reference must
            // not be used from here on.
            document = ReadJson(text + u"\"" + key + u"\":0,\"after\":1}");
            ASSERT_TRUE(document);
            EXPECT_EQ(JsonErrors(), u"Duplicate key: " + key + u"\r\n");
            EXPECT_EQ(document->dictionary()->count(), std::size_t(size));
            // The first value survives, not the repeated 0. With size 100 and key k50 the result
            // is 50; for k0 both values are 0, so that case cannot tell them apart.
            EXPECT_EQ(document->dictionary()->Item(key).toInteger(), repeated);
        }
    }
}

TEST(JsonTree, DocumentOutlivesTheTextAndMoves)
{
    std::optional<JsonDocument> kept;
    {
        std::u16string text = u"{\"a\":[\"x\",{\"b\":\"y\"}]}";
        kept = ReadJson(text);
        // Overwrites the characters before the string is destroyed, so a tree that merely pointed
        // into text would show up in the dump as '#'.
        text.assign(text.size(), u'#');
    }
    ASSERT_TRUE(kept);
    // Moves the document out of the optional, not the optional itself. kept therefore still has a
    // value, and calling root() on it below is valid.
    JsonDocument moved = std::move(*kept);
    EXPECT_EQ(Dump(moved.root()), R"({"a":["x",{"b":"y"}]})");
    EXPECT_TRUE(kept->root().isEmpty()) << "a moved-from document holds nothing";
}

} // namespace
} // namespace kolvenar
