// SPDX-License-Identifier: MIT
// The table of cases that the browser extension's finder is held to as well: both
// finders must give these links, in this order, with these real addresses.
#include "core/linkfinder.h"

#include "text/utf8.h"
#include "platform/codepage.h"
#include "json/json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kolvenar {
namespace {

// Reads a JSON table of texts with their expected links, runs FindLinks over each text and
// compares what it finds with the row. ReadCases loads the table as UTF-16, FormatNamed turns a
// row's format name into the optional LinkFormat that a found link carries, and Utf8 turns UTF-16
// into bytes for the comparisons and traces. Each found text is then passed with its format to
// RealAddressOf, and CountLinks must give the same number as the row.
std::u16string ReadCases()
{
    std::ifstream in(std::string(KOLVENAR_TEST_DATA) + "/data/linkfinder-cases.json",
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::u16string text;
    // The strict reader leaves text untouched on bad bytes, so a damaged table gives an empty text
    // and a recorded failure. ASSERT_TRUE can't stand here, as it returns without a value.
    EXPECT_TRUE(AppendValidUtf8(bytes.str(), text));
    return text;
}

std::optional<LinkFormat> FormatNamed(std::u16string_view name)
{
    if (name == u"thunder")
        return LinkFormat::Thunder;
    if (name == u"flashget")
        return LinkFormat::FlashGet;
    if (name == u"qqdl")
        return LinkFormat::QQ;
    if (name == u"fs2you")
        return LinkFormat::RayFile;
    // A link with no wrapping format is named "real" in the table. Checking the name makes a
    // misspelt format fail here instead of passing as nullopt.
    EXPECT_EQ(name, u"real");
    return std::nullopt;
}

std::string Utf8(std::u16string_view text)
{
    std::string bytes;
    AppendUtf16(text, bytes);
    return bytes;
}

TEST(LinkFinderCases, SharedTableOfTexts)
{
    const CodePage cp936("CP936");
    const JsonReadResult read = ReadJsonWithErrors(ReadCases());
    ASSERT_TRUE(read.document);
    ASSERT_EQ(read.errors, u"");
    const Collection* cases = read.document->dictionary()->Item(u"cases").collection();
    ASSERT_NE(cases, nullptr);
    EXPECT_GE(cases->count(), 20u);
    for (const JsonValue& entry : *cases) {
        const Dictionary& row = *entry.dictionary();
        SCOPED_TRACE(Utf8(row.Item(u"name").text()));
        const std::u16string_view text = row.Item(u"text").text();
        const Collection& expected = *row.Item(u"links").collection();
        const std::vector<FoundLink> found = FindLinks(text);
        // Must be fatal: the loop below indexes expected by the positions of found, so unequal
        // counts could read past its end.
        ASSERT_EQ(found.size(), expected.count());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            const Dictionary& link = *expected.begin()[i].dictionary();
            EXPECT_EQ(Utf8(found[i].text), Utf8(link.Item(u"link").text()));
            EXPECT_EQ(found[i].format, FormatNamed(link.Item(u"format").text()));
            EXPECT_EQ(Utf8(RealAddressOf(found[i].text, found[i].format, cp936)),
                      Utf8(link.Item(u"address").text()));
        }
        EXPECT_EQ(CountLinks(text), expected.count());
    }
}

} // namespace
} // namespace kolvenar
