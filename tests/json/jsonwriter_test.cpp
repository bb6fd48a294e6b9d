// SPDX-License-Identifier: MIT
#include "json/jsonwriter.h"

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace kolvenar {
namespace {

// Checks the JSON text that AppendJsonString and JsonWriter append to a string. Two tables fix the
// exact bytes for chosen UTF-16 and UTF-8 inputs, and a sweep over the single code units checks
// the form of the output. PlainJsonString, a slow writer kept simple enough to check by eye, then
// supplies the expected result for random texts. The last test covers the separators between
// nested values.
struct TextCase {
    const char* name;
    // A text holding U+0000 needs its length spelled out, as in the control characters row: built
    // from the literal alone it would end at the first unit and be empty.
    std::u16string text;
    std::string json;
};

const TextCase kTextCases[] = {
    {"empty", u"", R"("")"},
    {"plain address", u"http://a/b?c=d&e", R"("http://a/b?c=d&e")"},
    {"quote and backslash", u"a\"b\\c", R"("a\"b\\c")"},
    {"solidus stays", u"a/b", R"("a/b")"},
    {"control characters", std::u16string(u"\0\x01\t\n\r\x1F", 6),
     R"("\u0000\u0001\u0009\u000a\u000d\u001f")"},
    {"delete", u"\x7F", R"("\u007f")"},
    {"Chinese as UTF-8", u"下载", "\"\xE4\xB8\x8B\xE8\xBD\xBD\""},
    {"surrogate pair as one code point", u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
    {"lone high surrogate", u"a\xD800z", "\"a\xEF\xBF\xBDz\""},
    {"lone low surrogate", u"\xDC00", "\"\xEF\xBF\xBD\""},
    {"high surrogate at the end", u"a\xDBFF", "\"a\xEF\xBF\xBD\""},
    {"pair in the wrong order", u"\xDE00\xD83D", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"line separators are valid JSON", u"\x2028\x2029", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
};

TEST(JsonString, EscapesEveryText)
{
    for (const TextCase& row : kTextCases) {
        SCOPED_TRACE(row.name);
        std::string out = "x";
        AppendJsonString(row.text, out);
        EXPECT_EQ(out, "x" + row.json) << "appends to what is there";
    }
}

struct BytesCase {
    const char* name;
    std::string utf8;
    std::string json;
};

// Bytes that form no valid sequence become one U+FFFD each, not one for the whole run: the cut-off
// E4 B8 gives two, and F4 90 80 80 gives four.
const BytesCase kBytesCases[] = {
    {"valid UTF-8 passes", "\xE4\xB8\x8B\xF0\x9F\x98\x80", "\"\xE4\xB8\x8B\xF0\x9F\x98\x80\""},
    {"escapes as for text", "a\"\\\n", R"("a\"\\\u000a")"},
    {"stray continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
    {"GBK bytes are not UTF-8", "\xCF\xC2\xD4\xD8",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"encoded surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"truncated sequence at the end", "a\xE4\xB8", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

TEST(JsonString, ReplacesInvalidUtf8)
{
    for (const BytesCase& row : kBytesCases) {
        SCOPED_TRACE(row.name);
        std::string out;
        AppendJsonString(std::string_view(row.utf8), out);
        EXPECT_EQ(out, row.json);
    }
}

// Every single UTF-16 code unit gives a string a strict reader takes: no raw control
// byte, no unescaped quote or backslash inside, valid UTF-8 throughout.
TEST(JsonString, EveryCodeUnitGivesValidJson)
{
    // The counter is wider than a code unit on purpose: a char16_t would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        std::string out;
        AppendJsonString(std::u16string(1, static_cast<char16_t>(c)), out);
        // Two quotes and at least one byte between them, since no code unit may vanish from the
        // output.
        ASSERT_GE(out.size(), 3u);
        ASSERT_EQ(out.front(), '"');
        ASSERT_EQ(out.back(), '"');
        const std::string inner = out.substr(1, out.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            const auto b = static_cast<unsigned char>(inner[i]);
            ASSERT_GE(b, 0x20u) << "code unit " << unsigned(c);
            if (b == '\\') {
                ASSERT_LT(i + 1, inner.size());
                // Without this step the second backslash of an escaped backslash would be taken
                // for the start of another escape, and the check above would fail at the end of
                // the string.
                ++i; // the escaped character
            } else {
                ASSERT_NE(b, '"') << "code unit " << unsigned(c);
            }
        }
        std::string again;
        AppendJsonString(std::string_view(inner), again);
        // The units left out here are written as escapes, and writing those again doubles the
        // backslash. Lone surrogates stay in: they came out as U+FFFD, which is valid UTF-8.
        if (c != '"' && c != '\\' && c >= 0x20 && c != 0x7F) {
            EXPECT_EQ(again, out) << "valid UTF-8 passes unchanged: code unit " << unsigned(c);
        }
    }
}

/// The plain writer, one character at a time: the fast one must give the same bytes.
std::string PlainJsonString(std::u16string_view text)
{
    std::string out = "\"";
    // Takes whole code points. The loop below joins pairs and replaces lone surrogates first, so
    // the three-byte branch never meets a surrogate.
    const auto put = [&out](char32_t c) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Room for the six characters of an escape and the closing zero; c is at most 0x7F
            // here, so four digits are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The length is tested before the next unit is read, so a high surrogate at the very end
        // falls through to the U+FFFD branch.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which put writes as F0 9F
            // 98 80.
            put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            put(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
        }
    }
    return out + "\"";
}

TEST(JsonString, AgreesWithThePlainWriterOnRandomText)
{
    // Long plain runs, escapes in bursts (more room than a plain text needs), Chinese,
    // pairs and lone surrogates; UTF-8 input through the text's own UTF-8 and a damaged copy.
    std::mt19937 rng(3);
    // The generator's fixed seed gives the same texts on every run, so a failing round can be
    // repeated.
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        // Every tenth round may reach 1999 units, the others at most 59; a size of 0 tests the
        // empty text.
        const size_t size = rng() % (round % 10 == 0 ? 2000 : 60);
        const unsigned mix = rng() % 4;
        while (text.size() < size) {
            const unsigned kind = rng() % 8;
            // With mix 0 half of the kinds are printable ASCII, with mix 3 only one in eight, and
            // the next branch takes over the rest. As mix is at most 3, the unsigned difference
            // stays at 1 or more.
            if (kind < 4 - mix)
                text.push_back(static_cast<char16_t>(0x20 + rng() % 0x5F));
            else if (kind < 6)
                text.push_back(static_cast<char16_t>(rng() % 0x80)); // controls, quotes
            else if (kind == 6)
                text.push_back(static_cast<char16_t>(0x4E00 + rng() % 0x5000));
            else
                text.push_back(static_cast<char16_t>(0xD800 + rng() % 0x800));
        }
        const std::string expected = PlainJsonString(text);
        std::string out = "x";
        AppendJsonString(text, out);
        ASSERT_EQ(out, "x" + expected);

        // The same text as UTF-8, whole and damaged: bytes that are no UTF-8 read as one
        // U+FFFD each, as the UTF-8 reader takes them.
        std::string utf8;
        AppendUtf16(text, utf8);
        for (int damaged = 0; damaged < 2; ++damaged) {
            // The first pass leaves the bytes whole, the second overwrites one with a value from
            // 0x80 to 0xFF. An empty string has no byte to damage, and the remainder by its size
            // would divide by zero.
            if (damaged && !utf8.empty())
                utf8[rng() % utf8.size()] = static_cast<char>(0x80 + rng() % 0x80);
            std::u16string read;
            // The expected result comes from decoding the same bytes, damage included, so the
            // writer must place its U+FFFD exactly where AppendUtf8 does.
            AppendUtf8(utf8, read);
            std::string fromBytes = "y";
            AppendJsonString(std::string_view(utf8), fromBytes);
            ASSERT_EQ(fromBytes, "y" + PlainJsonString(read));
        }
    }
}

TEST(JsonWriter, PutsSeparatorsWhereTheyBelong)
{
    std::string out = "prefix ";
    // The empty object and arrays matter most here: closing one must bring back the state of the
    // array around it, or the value that follows would lose its comma. A value after a key takes a
    // colon instead.
    JsonWriter(out)
        .beginObject()
        .key("jsonrpc")
        .value("2.0")
        .key("id")
        .value(std::int64_t{-7})
        .key("params")
        .beginArray()
        .value(u"token:\"s\"")
        .beginArray()
        .value(u"http://a/%E4")
        .endArray()
        .beginObject()
        .endObject()
        .beginArray()
        .endArray()
        .boolean(true)
        .boolean(false)
        .null()
        .endArray()
        .key("k\"ey")
        .beginObject()
        .key("a")
        .value(std::int64_t{1})
        .endObject()
        .endObject();
    EXPECT_EQ(out, R"(prefix {"jsonrpc":"2.0","id":-7,"params":["token:\"s\"",["http://a/%E4"],)"
                   R"({},[],true,false,null],"k\"ey":{"a":1}})");
}

} // namespace
} // namespace kolvenar
