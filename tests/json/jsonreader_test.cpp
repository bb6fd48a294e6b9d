// SPDX-License-Identifier: MIT
#include "jsondump.h"
#include "json/json.h"
#include "json/jsonmessages.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

using test::Dump;
using test::FromUtf8;
using test::ToUtf8;

// Pins down what the lenient JSON reader returns for given texts, both the tree and the exact
// error messages. Tables of worked inputs cover syntax, keys and failures, and seeded random runs
// compare number conversion with std::from_chars. Inputs are written in UTF-8 and converted before
// the read, and results are compared as dumped text or as values. ReadJson leaves its messages in
// a shared text that JsonErrors returns, so a test has to fetch them before its next ReadJson
// call. ReadJsonWithErrors returns them with the document instead.
struct ReadCase {
    const char* name;
    std::string input; // UTF-8, converted before reading
    const char* tree;  // Dump of the result
    // The whole message text, empty when nothing was recorded. Recorded messages end in \r\n,
    // while "Invalid JSON", given when there is no document, does not.
    const char* errors;
};

// Rows of (input, tree, error text). Positions in messages are 1-based UTF-16 code units.
const ReadCase kReadCases[] = {
    // Where reading starts.
    {"empty text", "", "none", "Invalid JSON"},
    {"filler only", "  \t\r\n ( ) ", "none", "Invalid JSON"},
    {"top-level string", R"("abc")", "none", "Invalid JSON"},
    {"top-level number", "12", "none", "Invalid JSON"},
    {"top-level literal", "true", "none", "Invalid JSON"},
    {"top-level null", "null", "none", "Invalid JSON"},
    {"comment, parentheses, trailing text", "  // note\r\n ({\"a\" :1} ) and more", R"({"a":1})",
     ""},
    {"text after the top container is not read", "[1] tru", "[1]", ""},
    {"line comment holding a slash", "// a/b\r\n{}", "none", "Invalid JSON"},
    {"block comment, lone slash and star", "/* [x] */[/1, *2]", "[1,2]", ""},
    {"star and slash open a line comment", "*/ [1]", "none", "Invalid JSON"},
    {"block comment closed by a star seen earlier", "/* * x / [1]", "[1]", ""},
    {"comments inside containers", "[1 /* c */ 2 // d\n 3,/*]*/4]", "[1,2,3,4]", ""},

    // Values.
    {"the six plain kinds", R"([1, 2.5, -3e2, "x", true, null])", R"([1,2.5d,-300d,"x",true,null])",
     ""},
    {"missing comma", "[1 2]", "[1,2]", ""},
    {"leading comma in an array", "[,1]", "[1]", ""},
    {"double and plus sign", R"({"a":1e3,"b":+5})", R"({"a":1000d,"b":5})", ""},
    {"empty containers", R"({"a":{},"b":[]})", R"({"a":{},"b":[]})", ""},
    {"apostrophe string", R"({"v":'it"s'})", R"({"v":"it\u0022s"})", ""},
    {"escapes", R"(["\"\\\/\'\b\f\n\r\t"])", R"(["\u0022\u005C/'\u0008\u000C\u000A\u000D\u0009"])",
     ""},
    {"unicode escape and a dropped backslash", R"(["a\u0041\x"])", R"(["aAx"])", ""},
    {"surrogate pair from two escapes", R"(["\uD83D\uDE00\u00e9"])", R"(["\uD83D\uDE00\u00E9"])",
     ""},
    {"non-ASCII text", "[\"\xE6\xB5\x8B\xE8\xAF\x95\"]", R"(["\u6D4B\u8BD5"])", ""},
    // The escape takes the hex digits it finds, then four characters go whatever they were;
    // here the closing quote is one of them and the string runs to the end of the text.
    {"short unicode escape", R"(["\u41x"])", R"(["A]"])", "Array not closed at position 10 : \r\n"},
    {"unicode escape without digits", R"(["\u"])", R"(["\u0000"])",
     "Array not closed at position 9 : \r\n"},

    // Keys.
    {"blank inside a quoted key is dropped", R"({"File Name":1})", R"({"FileName":1})", ""},
    {"bare key and apostrophe key", R"({a:1, 'b' :2 ,"c":3})", R"({"a":1,"b":2,"c":3})", ""},
    {"colon inside a quoted key", R"({"a:b":1})", R"({"a:b":1})", ""},
    {"keys compare case", R"({"A":1,"a":2,"":3})", R"({"A":1,"a":2,"":3})", ""},
    {"apostrophe inside a double-quoted key", R"({"it's":1})", R"({"its:1}":~,"":~})",
     "Duplicate key: \r\n"},
    {"duplicate key keeps the first value", R"({"a":1,"b":2,"a":3,"c":4})", R"({"a":1,"b":2})",
     "Duplicate key: a\r\n"},
    {"quote not followed by a colon", R"({"a" x:1})", "{}",
     "Invalid Key at position 6 : a\r\nInvalid number: a\r\n"},
    {"backslash is a key character", R"({"a\"b":1})", "{}",
     "Invalid Key at position 6 : a\\\r\nInvalid number: a\\\r\n"},

    // Recorded errors.
    {"invalid Boolean in an object", R"({"a":tru})", R"({"a":false,"tru}":~,"":~})",
     "Invalid Boolean at position 6 : tru}\r\nDuplicate key: \r\n"},
    {"invalid null in an object", R"({"a":nil})", R"({"a":~,"nil}":~,"":~})",
     "Invalid null value at position 6 : nil}\r\nDuplicate key: \r\n"},
    {"literals are case-sensitive", "[True]", "[]", "Invalid number: True]\r\n"},
    {"invalid Boolean in an array", "[1, fals ]", "[1]",
     "Invalid Boolean at position 5 : fals ]\r\nArray not closed at position 5 : fals ]\r\n"},
    {"invalid null in an array", "[nul]", "[]",
     "Invalid null value at position 2 : nul]\r\nArray not closed at position 2 : nul]\r\n"},

    // Raised failures end only their own container.
    {"integer above the 32-bit range", R"({"a":1,"n":2147483648,"z":1})", R"({"a":1})",
     "Number out of range: n\r\n"},
    {"integer below the 32-bit range", R"({"n":-2147483649})", "{}", "Number out of range: n\r\n"},
    {"double out of range", "[1e400]", "[]", "Number out of range: ]\r\n"},
    {"trailing comma in an array", "[1,]", "[1]", "Invalid number: ]\r\n"},
    {"array failure quotes 20 characters", "[1, x23456789012345678901234]", "[1]",
     "Invalid number: x2345678901234567890\r\n"},
    {"failure in a nested object", R"({"a":{"b":x},"c":1})", R"({"a":{},"x},c":1})",
     "Invalid number: b\r\n"},
    {"failure in a nested array", "[[1,x],2]", "[[1]]",
     "Invalid number: x],2]\r\nInvalid number: x],2]\r\n"},
    {"out of range in an object inside an array", R"([{"a":1,"b":99999999999},3])", R"([{"a":1}])",
     "Number out of range: b\r\nInvalid number: },3]\r\n"},
    // The inner object stops in front of its own "}", which then closes the outer one.
    {"duplicate key in a nested object", R"({"o":{"k":1,"k":2},"p":3})", R"({"o":{"k":1}})",
     "Duplicate key: k\r\n"},

    // The text ends early.
    {"number running to the end", "[1", "[~]", "Array not closed at position 3 : \r\n"},
    {"unterminated array", "[", "[]", "Array not closed at position 2 : \r\n"},
    {"unterminated string in an array", R"(["ab)", R"(["ab"])",
     "Array not closed at position 5 : \r\n"},
    {"backslash at the end", R"(["a\)", R"(["a"])", "Array not closed at position 5 : \r\n"},
    {"unterminated nested arrays", "[[1,2]", "[[1,2]]", "Array not closed at position 7 : \r\n"},
    {"both arrays end early", "[[", "[[]]",
     "Array not closed at position 3 : \r\nArray not closed at position 3 : \r\n"},
    {"unterminated object", "{", R"({"":~})", "Duplicate key: \r\n"},
    {"unterminated string in an object", R"({"a":"xyz)", R"({"a":"xyz","":~})",
     "Duplicate key: \r\n"},
    {"closing quote of a key at the end", R"({"a")", R"({"a":~,"":~})",
     "Invalid Key at position 5 : a\r\nDuplicate key: \r\n"},
};

// Tree and messages are both compared because a failed read can still return what it had: "[1,]"
// gives the tree [1] together with "Invalid number: ]".
TEST(ReadJson, WorkedInputs)
{
    for (const ReadCase& row : kReadCases) {
        SCOPED_TRACE(row.name);
        const std::optional<JsonDocument> document = ReadJson(FromUtf8(row.input));
        EXPECT_EQ(Dump(document), row.tree);
        EXPECT_EQ(ToUtf8(JsonErrors()), row.errors);
    }
}

struct NumberCase {
    const char* run;
    const char* value; // Dump of the item, or the failure's description
};

// Every number of the JSON standard converts; a few lenient runs do too.
const NumberCase kNumberCases[] = {
    {"0", "0"},
    {"-0", "0"},
    {"2147483647", "2147483647"},
    {"-2147483648", "-2147483648"},
    {"007", "7"},
    {"+5", "5"},
    {"0.5", "0.5d"},
    {"-0.0", "-0d"},
    {"1E2", "100d"},
    {"1e+2", "100d"},
    {"25e-1", "2.5d"},
    {"+.5", "0.5d"},
    {"5.", "5d"},
    {"1.7976931348623157e308", "1.7976931348623157e+308d"},
    {"4.9e-324", "5e-324d"},
    {"1e-400", "0d"},
    {"-1e-400", "-0d"},
    {"0.000001e-330", "0d"},
    {"2147483648", "Number out of range"},
    {"-2147483649", "Number out of range"},
    {"99999999999999999999", "Number out of range"},
    {"1e309", "Number out of range"},
    {"-123456789e301", "Number out of range"},
    {"+", "Invalid number"},
    {"-", "Invalid number"},
    {".", "Invalid number"},
    {"e5", "Invalid number"},
    {"1e", "Invalid number"},
    {"--1", "Invalid number"},
    {"+-1", "Invalid number"},
    {"++1", "Invalid number"},
    {"1-", "Invalid number"},
    {"1.2.3", "Invalid number"},
    {"1e5e5", "Invalid number"},
    {"12+", "Invalid number"},
};

// Each run is the sole item of an array. A number that fails ends the array without adding an
// item, but the document still exists, so both outcomes can be examined through the collection.
TEST(ReadJson, NumberRuns)
{
    for (const NumberCase& row : kNumberCases) {
        SCOPED_TRACE(row.run);
        const std::optional<JsonDocument> document =
            ReadJson(FromUtf8(std::string("[") + row.run + "]"));
        ASSERT_TRUE(document);
        const std::string errors = ToUtf8(JsonErrors());
        // The branch follows what the reader did, not what the row expects. A row that should fail
        // but reads well is still caught, since its dump, say 5, is compared with "Invalid
        // number".
        if (errors.empty()) {
            ASSERT_EQ(document->collection()->count(), 1u);
            EXPECT_EQ(Dump(*document->collection()->Item(1)), row.value);
        } else {
            // In an array the message quotes the text that follows the run, here just the closing
            // bracket.
            EXPECT_EQ(errors, std::string(row.value) + ": ]\r\n");
            EXPECT_EQ(document->collection()->count(), 0u);
        }
    }
}

TEST(ReadJson, NumberRunsLongerThanAnyBuffer)
{
    const std::string digits(5000, '1');
    // The integer fails and ends the array, so the second run is not reached and the one message
    // quotes the text from the comma on.
    auto document = ReadJson(FromUtf8("[" + digits + "," + digits + ".5]"));
    ASSERT_TRUE(document);
    EXPECT_EQ(ToUtf8(JsonErrors()), "Number out of range: ,1111111111111111111\r\n");

    // The value is 1e-5001, far below the smallest double. Underflow gives zero without a message,
    // unlike overflow, which is out of range.
    document = ReadJson(FromUtf8("[0." + std::string(5000, '0') + "1]"));
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"");
    EXPECT_EQ(Dump(document->root()), "[0d]");
}

// The reader converts typical numbers itself; every result must be the correctly rounded one
// that std::from_chars gives, the halfway cases included.
TEST(ReadJson, NumbersMatchFromChars)
{
    // clang-format off
    std::vector<std::string> runs = {
        "9007199254740993.0", "9007199254740995e0", "9007199254740992.5", "0.1", "0.3",
        "123456789012345678e-5", "17976931348623157e292", "2.2250738585072011e-308",
        "4.9406564584124654e-324", "1.00000000000000011102230246251565404236316680908203125",
        "-65.613616999999977", "43.420273000000009", "1e27", "1e-27", "9999999999999999999e27",
        "1000000000000000000e-27", "2147483647", "-2147483648", "0000000000123", "-0.0e0",
        // Near halfway between two doubles, where a conversion through 64 bits can round twice.
        "7431611530979235463e11", "8147556953531300659e-7", "4166454353195316779e9",
        "6915922134942979138e-18", "1461162648610416573e16", "-1145020800812953321e-18"};
    // clang-format on
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int kind = int(random() % 3); // integer, with ".", with "." and exponent
        // Integers stop at 9 digits, so the largest, 999999999, fits 32 bits and cannot end the
        // shared array. The other kinds go up to 22 digits, more than a 64-bit integer can hold.
        const int digits = 1 + int(random() % (kind == 0 ? 9 : 22));
        std::string run = random() % 2 ? "-" : "";
        std::string body;
        for (int d = 0; d < digits; ++d)
            body += char('0' + random() % 10);
        if (kind != 0) {
            // The point goes behind at least one digit. When it lands at the very end a 5 is
            // added: "42" with point 1 becomes "42." and then "42.5".
            const std::size_t point = random() % digits;
            body.insert(point + 1, ".");
            if (body.back() == '.')
                body += '5';
        }
        run += body;
        if (kind == 2)
            run += "e" + std::to_string(int(random() % 61) - 30);
        runs.push_back(run);
    }
    // The runs share one document, and the final 0 takes up the last comma, which would otherwise
    // be recorded as an invalid number. This is why one item more than there are runs is expected.
    std::string text = "[";
    for (const std::string& run : runs)
        text += run + ",";
    text += "0]";
    const std::optional<JsonDocument> document = ReadJson(FromUtf8(text));
    ASSERT_TRUE(document);
    const std::string errors = ToUtf8(JsonErrors());
    const Collection& items = *document->collection();
    // A run that failed would end the array and leave the later ones unread, so the messages and
    // the count are checked before items are matched to runs by index.
    ASSERT_EQ(errors, "");
    ASSERT_EQ(items.count(), runs.size() + 1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i]);
        const std::string& run = runs[i];
        // Item counts from 1, the vector from 0.
        const JsonValue& item = *items.Item(std::int64_t(i + 1));
        // A run without a point or exponent must come back as a 32-bit integer, any other as a
        // double, even if its value is whole, as in "9007199254740995e0".
        if (run.find_first_of(".eE") == std::string::npos) {
            std::int32_t expected = 0;
            std::from_chars(run.data(), run.data() + run.size(), expected);
            ASSERT_EQ(item.toInteger(), expected);
        } else {
            double expected = 0;
            std::from_chars(run.data(), run.data() + run.size(), expected);
            ASSERT_TRUE(item.isDouble());
            const double read = *item.toDouble();
            // The bytes are compared because == would take -0.0 and 0.0 as equal, and the sign of
            // "-0.0e0" has to survive.
            ASSERT_EQ(std::memcmp(&read, &expected, sizeof(double)), 0)
                << "read " << read << ", expected " << expected;
        }
    }
}

// Runs of 15 to 19 digits with an exponent from -30 to 30, and exact ties between two doubles
// and their neighbours: the reader's own conversion must give what std::from_chars gives.
TEST(ReadJson, LongMantissasMatchFromChars)
{
    std::mt19937_64 random(13);
    std::vector<std::string> runs;
    for (int i = 0; i < 60000; ++i) {
        std::string run = random() % 2 ? "-" : "";
        // The first digit is not zero, so the run really has the 15 to 19 significant digits drawn
        // below.
        run += char('1' + random() % 9);
        const int digits = 15 + int(random() % 5);
        for (int d = 1; d < digits; ++d)
            run += char('0' + random() % 10);
        // The exponent is written even when it is 0, which makes each run a double whatever its
        // size.
        run += "e" + std::to_string(int(random() % 61) - 30);
        runs.push_back(run);
    }
    for (int i = 0; i < 3000; ++i) {
        // Integers halfway between two doubles of [2^54, 2^63), and fractions halfway between two
        // doubles of [2^50, 2^51) (their spacing is 1/4, so the tie ends in .125, .375, ...).
        const std::uint64_t whole = (std::uint64_t(1) << (54 + random() % 9)) + (random() >> 12);
        // The conversion rounds to a neighbouring double, and nextafter gives the one above it.
        // From 2^54 on they are at least 4 apart, so the midpoint is an integer and differs from
        // both. For 2^54 itself the pair is 18014398509481984 and 18014398509481988, with the tie
        // at 18014398509481986.
        const double below = double(whole);
        const double above = std::nextafter(below, 1e300);
        const std::uint64_t tie =
            std::uint64_t(below) + (std::uint64_t(above) - std::uint64_t(below)) / 2;
        // The three runs should round down, to the even neighbour, and up. Without e0 they would
        // be read as integers and fail as out of range.
        for (const std::uint64_t near : {tie - 1, tie, tie + 1})
            runs.push_back(std::to_string(near) + "e0");
        // Counts quarters from 2^52 up to 2^53, so that quarters / 4 lies in [2^50, 2^51) and the
        // remainder picks the fraction. A remainder of 1 means .25, and the tie an eighth above it
        // is .375.
        const std::uint64_t quarters = (std::uint64_t(1) << 52) + (random() >> 12);
        static const char* const kTies[] = {".12", ".37", ".62", ".87"};
        const std::string fraction = std::to_string(quarters / 4) + kTies[quarters % 4];
        // The last digit puts the run just below the tie, on it or just above it: .374, .375 and
        // .376.
        for (const char* last : {"4", "5", "6"})
            runs.push_back(fraction + last);
    }
    std::string text = "[";
    for (const std::string& run : runs)
        text += run + ",";
    text += "0]";
    const std::optional<JsonDocument> document = ReadJson(FromUtf8(text));
    ASSERT_TRUE(document);
    ASSERT_EQ(ToUtf8(JsonErrors()), "");
    const Collection& items = *document->collection();
    ASSERT_EQ(items.count(), runs.size() + 1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i]);
        double expected = 0;
        std::from_chars(runs[i].data(), runs[i].data() + runs[i].size(), expected);
        // The optional is read without a check of the kind, which holds because each run above has
        // an exponent or a point; only the closing 0 is an integer, and the loop stops before it.
        const double read = *items.Item(std::int64_t(i + 1))->toDouble();
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof(double)), 0)
            << "read " << read << ", expected " << expected;
    }
}

// Integers: the runs of up to 10 digits are read directly; past the range they fail.
TEST(ReadJson, IntegersMatchFromChars)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        // Draws from -3000000000 to 2999999999, so that values fall inside the 32-bit range and
        // beyond both of its ends.
        const std::int64_t wide = std::int64_t(random() % 6000000000ull) - 3000000000ll;
        const std::string run = std::to_string(wide);
        SCOPED_TRACE(run);
        // Each value gets its own document, because one out of range would end a shared array and
        // hide those after it.
        const std::optional<JsonDocument> document = ReadJson(FromUtf8("[" + run + "]"));
        ASSERT_TRUE(document);
        if (wide < INT32_MIN || wide > INT32_MAX) {
            ASSERT_EQ(JsonErrors(), u"Number out of range: ]\r\n");
        } else {
            ASSERT_EQ(JsonErrors(), u"");
            ASSERT_EQ(document->collection()->Item(1)->toInteger(), std::int32_t(wide));
        }
    }
}

TEST(ReadJson, ErrorTextIsEmptiedByEachRead)
{
    // A text with no container to start from gives no document at all, unlike failures inside a
    // container.
    ASSERT_FALSE(ReadJson(u"x"));
    EXPECT_EQ(JsonErrors(), u"Invalid JSON");
    EXPECT_EQ(JsonErrors(), u"Invalid JSON") << "reading the error text leaves it";
    // A read without errors also replaces the shared text, so the message of the failed read
    // before it must be gone.
    ASSERT_TRUE(ReadJson(u"[]"));
    EXPECT_EQ(JsonErrors(), u"");
}

TEST(ReadJson, ReadJsonWithErrorsLeavesTheSharedText)
{
    // Leaves "Invalid JSON" in the shared text first, so that a write by the next call would show.
    // That call fails with a different message, which must appear in its own result alone.
    ASSERT_FALSE(ReadJson(u""));
    const JsonReadResult result = ReadJsonWithErrors(u"[1,]");
    ASSERT_TRUE(result.document);
    EXPECT_EQ(Dump(result.document->root()), "[1]");
    EXPECT_EQ(result.errors, u"Invalid number: ]\r\n");
    EXPECT_EQ(JsonErrors(), u"Invalid JSON");
}

} // namespace
} // namespace kolvenar
