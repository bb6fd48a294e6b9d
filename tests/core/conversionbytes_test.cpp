// SPDX-License-Identifier: MIT
#include "core/conversionbytes.h"

#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "text/utf8.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <string>

namespace kolvenar {
namespace {

std::string Bytes(std::u16string_view text)
{
    std::string bytes;
    AppendUtf16(text, bytes);
    return bytes;
}

struct Row {
    const char* name;
    std::u16string link;
    bool converts; // whether the byte path of the cycle answers, not the text path
    bool decodes;  // whether the byte path of decoding does
};

/// Links of every kind and the inputs the byte path must leave to the text path.
std::vector<Row> Rows(const CodePage& codePage)
{
    const std::u16string http = u"http://a/b.zip";
    const std::u16string wide = u"http://x/下载.rar";
    return {
        {"thunder", EncodeThunder(http, codePage), true, true},
        {"flashget of ftp", EncodeFlashGet(u"ftp://h/f.iso", codePage), true, true},
        {"qqdl", EncodeQQ(http, codePage), true, true},
        {"fs2you", EncodeRayFile(http, codePage), true, true},
        {"capital scheme", u"Thunder://" + EncodeThunder(http, codePage).substr(10), true, true},
        {"spaces around", u"  " + EncodeQQ(u"ed2k://|file|a|1|x|/", codePage) + u" ", true, true},
        {"nested", EncodeThunder(EncodeQQ(http, codePage), codePage), true, true},
        {"quote in the address", EncodeQQ(u"http://a/\"b\"", codePage), true, true},
        {"address beyond ASCII", EncodeQQ(wide, codePage), false, true},
        {"link beyond ASCII", EncodeQQ(http, codePage) + u"下", false, false},
        {"no address", u"thunder://QQ==", false, false},
        {"an address, no link", http, false, false},
    };
}

/// The byte path gives what the text path gives, and takes the inputs it should.
void CheckAgainstTheTextPath(const CodePage& codePage, bool asciiCodePage)
{
    for (const Row& row : Rows(codePage)) {
        SCOPED_TRACE(row.name);
        const std::string link = Bytes(row.link);
        const bool converts = row.converts && asciiCodePage;
        const bool decodes = row.decodes && asciiCodePage;

        AddressBoard text;
        text.monitoring = true;
        RunConversionCycle(text, row.link, codePage);
        AsciiAddressBoard bytes;
        ASSERT_EQ(ConvertAsciiLink(link, codePage, bytes), converts);
        if (converts) {
            EXPECT_EQ(bytes.text1, Bytes(text.text1));
            const std::u16string* boxes[] = {&text.text2, &text.text3, &text.text4, &text.text5};
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(bytes.links[i], Bytes(*boxes[i])) << i;
        }

        // Decoding appends the address and leaves the rest of the output alone.
        std::string out = "before\n";
        ASSERT_EQ(AppendRealAddressOfAsciiLink(link, codePage, out), decodes);
        LinkFormat format;
        if (decodes && RecognizeLink(row.link, format))
            EXPECT_EQ(out, "before\n" + Bytes(DecodeLink(format, row.link, codePage)));
        else
            EXPECT_EQ(out, "before\n");
    }
}

TEST(ConversionBytes, AgreesWithTheTextPath)
{
    for (const char* name : {"CP936", "UTF-8"}) {
        SCOPED_TRACE(name);
        const CodePage codePage(name);
        CheckAgainstTheTextPath(codePage, true);
    }
    // A text too long for a box is no source of the cycle; decoding has no such bound.
    const CodePage codePage("CP936");
    const std::string huge =
        Bytes(EncodeQQ(u"http://a/?" + std::u16string(kMaxLinkText, u'x'), codePage));
    AsciiAddressBoard board;
    EXPECT_FALSE(ConvertAsciiLink(huge, codePage, board));
    std::string out;
    EXPECT_TRUE(AppendRealAddressOfAsciiLink(huge, codePage, out));
    EXPECT_EQ(out.size(), 10 + kMaxLinkText);
}

TEST(ConversionBytes, LeavesACodePageUnlikeAsciiToTheTextPath)
{
    const CodePage codePage("UTF-16LE");
    ASSERT_FALSE(codePage.asciiCompatible());
    CheckAgainstTheTextPath(codePage, false);
}

} // namespace
} // namespace kolvenar
