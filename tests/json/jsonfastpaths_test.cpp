// SPDX-License-Identifier: MIT
// The reader's shortcuts against the plain rules: small objects searched member by member and
// large ones indexed, runs of filler passed in blocks, strings and keys copied in blocks.
#include "jsondump.h"
#include "json/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

using test::Dump;
using test::FromUtf8;
using test::ToUtf8;

std::u16string Decimal(std::size_t number)
{
    return FromUtf8(std::to_string(number));
}

// Keys from a small alphabet, so that many share their length, their ends or their hash's slot.
std::u16string RandomKey(std::mt19937& random)
{
    static constexpr char16_t kAlphabet[] = {u'a', u'b', u'\\', u'\u00e9', u'\u6d4b'};
    std::u16string key(random() % 41, u'a');
    for (char16_t& unit : key)
        unit = kAlphabet[random() % std::size(kAlphabet)];
    return key;
}

// Objects of every size around the switch from searching the members to an index, some with a
// repeated key somewhere: the members, the duplicate message and every lookup must be what a
// search of the keys in order gives.
TEST(JsonFastPaths, DictionaryLookupsAgreeWithASearchOfTheMembers)
{
    std::mt19937 random(5);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 130; ++size)
        sizes.push_back(size);
    sizes.push_back(1000);
    for (const std::size_t size : sizes) {
        for (int trial = 0; trial < 3; ++trial) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", trial " << trial);
            std::vector<std::u16string> keys;
            std::set<std::u16string> distinct;
            while (keys.size() < size) {
                std::u16string key = RandomKey(random);
                if (distinct.insert(key).second)
                    keys.push_back(std::move(key));
            }
            // A repeat of an earlier key (or of the last one) at a random place ends the object.
            std::size_t kept = size;
            const bool repeated = size != 0 && trial != 0;
            if (repeated) {
                kept = 1 + random() % size;
                const std::size_t earlier = trial == 1 ? random() % kept : kept - 1;
                keys.insert(keys.begin() + std::ptrdiff_t(kept), keys[earlier]);
            }
            std::u16string text = u"{";
            for (std::size_t i = 0; i < keys.size(); ++i)
                text += u"\"" + keys[i] + u"\":" + Decimal(i) + u",";
            text += u"\"after\":-1}";
            const JsonReadResult read = ReadJsonWithErrors(text);
            ASSERT_TRUE(read.document);
            const Dictionary& dictionary = *read.document->dictionary();
            if (!repeated) {
                ASSERT_EQ(read.errors, u"");
                ASSERT_EQ(dictionary.count(), size + 1);
                EXPECT_EQ(dictionary.Item(u"after").toInteger(), -1);
            } else {
                ASSERT_EQ(ToUtf8(read.errors), ToUtf8(u"Duplicate key: " + keys[kept] + u"\r\n"));
                ASSERT_EQ(dictionary.count(), kept);
                EXPECT_TRUE(dictionary.Item(u"after").isEmpty());
            }
            std::size_t number = 0;
            for (const Dictionary::Member& member : dictionary) {
                if (number == kept)
                    break;
                ASSERT_EQ(member.key(), keys[number]);
                ASSERT_EQ(dictionary.Item(keys[number]).toInteger(), int(number));
                ++number;
            }
            for (int absent = 0; absent < 20; ++absent) {
                const std::u16string key = RandomKey(random);
                const auto first =
                    std::find(keys.begin(), keys.begin() + std::ptrdiff_t(kept), key);
                const JsonValue& value = dictionary.Item(key);
                if (first == keys.begin() + std::ptrdiff_t(kept))
                    ASSERT_TRUE(value.isEmpty()) << ToUtf8(key);
                else
                    ASSERT_EQ(value.toInteger(), int(first - keys.begin())) << ToUtf8(key);
            }
        }
    }
}

// A random tree, written once without filler and once with random filler wherever the rules
// allow it: both read to the same tree.
class TreeWriter {
public:
    explicit TreeWriter(unsigned seed) : m_random(seed) {}

    void value(int depth)
    {
        switch (m_random() % (depth >= 4 ? 5 : 7)) {
        case 0:
            token(std::to_string(int(m_random() % 200000) - 100000));
            break;
        case 1:
            token(std::to_string(int(m_random() % 2000) - 1000) + "." +
                  std::to_string(m_random() % 1000) + (m_random() % 2 ? "e-3" : ""));
            break;
        case 2:
            token("\"" + std::string(m_random() % 20, 's') + "\"");
            break;
        case 3:
            token(m_random() % 2 ? "true" : "false");
            break;
        case 4:
            token("null");
            break;
        case 5:
            container(depth, '[', ']', false);
            break;
        default:
            container(depth, '{', '}', true);
            break;
        }
    }

    void container(int depth, char open, char close, bool object)
    {
        token(std::string(1, open));
        const int count = int(m_random() % 6);
        for (int i = 0; i < count; ++i) {
            if (i != 0)
                token(",");
            if (object) {
                token("\"k" + std::to_string(i) + "\"");
                token(":");
            }
            value(depth + 1);
        }
        token(std::string(1, close));
    }

    std::string compact;
    std::string filled;

private:
    void token(const std::string& text)
    {
        compact += text;
        filled += filler() + text;
    }

    std::string filler()
    {
        std::string text;
        const int pieces = int(m_random() % 4);
        for (int i = 0; i < pieces; ++i) {
            switch (m_random() % 8) {
            case 0:
                text += std::string(m_random() % 20, ' ');
                break;
            case 1:
                text += "\n" + std::string(m_random() % 20, ' ');
                break;
            case 2:
                text += "\r\n" + std::string(m_random() % 4, '\t');
                break;
            case 3:
                text += m_random() % 2 ? "(" : ")";
                break;
            case 4:
                text += "/* c */";
                break;
            case 5:
                text += "// c\n";
                break;
            case 6:
                text += " \t \n";
                break;
            default:
                break;
            }
        }
        return text;
    }

    std::mt19937 m_random;
};

TEST(JsonFastPaths, FillerOfEveryShapeReadsLikeCompactText)
{
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        TreeWriter writer(seed);
        writer.container(1, seed % 2 ? '{' : '[', seed % 2 ? '}' : ']', seed % 2 != 0);
        const JsonReadResult compact = ReadJsonWithErrors(FromUtf8(writer.compact));
        const JsonReadResult filled = ReadJsonWithErrors(FromUtf8(writer.filled));
        ASSERT_EQ(compact.errors, u"") << writer.compact;
        ASSERT_EQ(ToUtf8(filled.errors), "") << writer.filled;
        ASSERT_EQ(Dump(filled.document), Dump(compact.document)) << writer.filled;
    }
}

// Strings and keys of every length up to a few blocks, inside the text and against its end, with
// and without an escape; many of them in one document, so that a copy writing past its end into
// the next one would show.
TEST(JsonFastPaths, StringsAndKeysOfEveryLength)
{
    std::u16string many = u"[";
    std::vector<std::u16string> expected;
    for (std::size_t length = 0; length <= 70; ++length) {
        SCOPED_TRACE(length);
        std::u16string plain;
        for (std::size_t i = 0; i < length; ++i)
            plain += char16_t(i % 2 ? u'\u4e00' + i : u'a' + i % 26);
        std::u16string escaped = plain;
        escaped.insert(length / 2, u"\\n");
        std::u16string withEscape = plain;
        withEscape.insert(length / 2, u"\n");

        auto document = ReadJson(u"{\"" + plain + u"\":\"" + plain + u"\"}");
        ASSERT_TRUE(document);
        EXPECT_EQ(JsonErrors(), u"");
        ASSERT_EQ(document->dictionary()->count(), 1u);
        EXPECT_EQ(document->dictionary()->begin()->key(), plain);
        EXPECT_EQ(document->dictionary()->Item(plain).text(), plain);

        document = ReadJson(u"[\"" + escaped + u"\"]");
        ASSERT_TRUE(document);
        EXPECT_EQ(document->collection()->Item(1)->text(), withEscape);

        // Unterminated: the string runs to the end of the text.
        document = ReadJson(u"[\"" + plain);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->collection()->count(), 1u);
        EXPECT_EQ(document->collection()->Item(1)->text(), plain);

        many += u"\"" + plain + u"\",\"" + escaped + u"\",";
        expected.push_back(plain);
        expected.push_back(withEscape);
    }
    many += u"\"\"]";
    expected.push_back(u"");
    const auto document = ReadJson(many);
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"");
    const Collection& items = *document->collection();
    ASSERT_EQ(items.count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(ToUtf8(items.Item(std::int64_t(i + 1))->text()), ToUtf8(expected[i])) << i;
}

} // namespace
} // namespace kolvenar
