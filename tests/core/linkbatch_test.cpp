// SPDX-License-Identifier: MIT
#include "core/linkbatch.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Exercises how text holding download links is cut to one link, listed, counted and offered to the
// user. Working links of the special formats are built by the encoders from example addresses with
// one shared code page, so recognition is tested against real encodings. ResolveLinks yields the
// entries that BatchAddresses and BatchLinks then filter, and JoinLines turns such a list into
// text. The count cache and the watch each live through a series of inputs, because their answers
// must follow the current text and not the previous one.
const CodePage& Cp936()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const CodePage codePage("CP936");
    return codePage;
}

TEST(LinkBatch, HandOffPassesOneLinkOnly)
{
    const std::u16string thunder = EncodeThunder(u"http://a.example/1.zip", Cp936());
    const std::u16string other = EncodeThunder(u"http://a.example/2.zip", Cp936());
    // The same address as in the first Thunder link, so where both stand in one text only the
    // box's format can decide between them.
    const std::u16string flashget = EncodeFlashGet(u"http://a.example/1.zip", Cp936());
    const struct {
        const char* name;
        // nullopt is a box of plain addresses: there an address is picked even when a Thunder link
        // stands before it.
        std::optional<LinkFormat> box;
        std::u16string text;
        // Site parameters directly after a lone link survive, as in flashget + "18". Once other
        // words follow, the text is cut to the bare link and the 18 goes too. With nothing to
        // pick, the text comes back unchanged.
        std::u16string handed;
    } rows[] = {
        {"the link alone", LinkFormat::Thunder, thunder, thunder},
        {"a list from the clipboard", LinkFormat::Thunder, thunder + u"\r\n" + other + u"\r\n",
         thunder},
        {"white space around stays", LinkFormat::Thunder, u"  " + thunder + u"\n",
         u"  " + thunder + u"\n"},
        {"site parameters stay", LinkFormat::FlashGet, flashget + u"18", flashget + u"18"},
        {"text around", LinkFormat::FlashGet, flashget + u"18 快车专用", flashget},
        {"text before", LinkFormat::Thunder, u"下载地址：" + thunder, thunder},
        {"another format first", LinkFormat::FlashGet, thunder + u" " + flashget, flashget},
        {"no link of the box's format", LinkFormat::QQ, u"qqdl://", u"qqdl://"},
        {"an empty box", LinkFormat::RayFile, u"", u""},
        {"an address with a space", std::nullopt, u"http://a.example/my file.zip",
         u"http://a.example/my file.zip"},
        {"a list of addresses", std::nullopt, u"http://a.example/1 http://a.example/2",
         u"http://a.example/1"},
        {"an address after a link", std::nullopt, thunder + u"\nhttp://a.example/3",
         u"http://a.example/3"},
        {"text the user typed", std::nullopt, u"abc", u"abc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HandOffText(row.box, row.text), row.handed);
    }
}

TEST(LinkBatch, ListsTheAddressesAndTheLinksOfOneFormat)
{
    const std::u16string a1 = u"http://a.example/1.zip", a2 = u"http://a.example/2.zip";
    const std::u16string t1 = EncodeThunder(a1, Cp936()), q1 = EncodeQQ(a1, Cp936());
    const std::u16string t2 = EncodeThunder(a2, Cp936());
    // Six links go in and five entries come out, because the closing t1 repeats the first.
    const std::vector<BatchEntry> entries =
        ResolveLinks(t1 + u" thunder://QUFo " + q1 + u" " + t2 + u" " + a2 + u" " + t1, Cp936());
    // ASSERT, since entries[1] is read next and would be out of range in a shorter list.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].address, u"");

    // The same file through several links is one address; an undecodable link none.
    EXPECT_EQ(BatchAddresses(entries), (std::vector<std::u16string>{a1, a2}));
    EXPECT_EQ(JoinLines(BatchAddresses(entries)), a1 + u"\n" + a2);
    // The undecodable link is still listed by its format, although it adds nothing to the
    // addresses.
    EXPECT_EQ(BatchLinks(entries, LinkFormat::Thunder),
              (std::vector<std::u16string>{t1, u"thunder://QUFo", t2}));
    EXPECT_EQ(BatchLinks(entries, LinkFormat::QQ), (std::vector<std::u16string>{q1}));
    // Only what was written as a plain address counts here. a1 occurred just inside links, so it
    // is absent.
    EXPECT_EQ(BatchLinks(entries, std::nullopt), (std::vector<std::u16string>{a2}));
    EXPECT_TRUE(BatchLinks(entries, LinkFormat::RayFile).empty());
    EXPECT_EQ(JoinLines({}), u"");
}

TEST(LinkBatch, CountCacheFollowsTheText)
{
    LinkCountCache cache;
    EXPECT_EQ(cache.count(u""), 0u);
    EXPECT_EQ(cache.count(u"http://a http://b http://a"), 2u);
    EXPECT_EQ(cache.count(u"http://a http://b http://a"), 2u);
    EXPECT_EQ(cache.count(u"http://a"), 1u);
    EXPECT_EQ(cache.count(u""), 0u);

    // A long text is told by its length and hash, and counted again when it changes.
    std::u16string list;
    // Each line has 52 characters and the letter repeats after 26 lines, so the expected 26 links
    // need a kept length of at least 1300.
    for (int i = 0; list.size() <= LinkCountCache::kKeptLength; ++i)
        list += u"http://a/" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"/" +
                std::u16string(40, u'x') + u"\n";
    const size_t links = cache.count(list);
    EXPECT_EQ(links, 26u);
    list += u"http://b/&amp;c http://b/&c"; // the same address, written twice
    EXPECT_EQ(cache.count(list), links + 1);
    // The length stays the same, so only the hash can reveal this change. The last two addresses
    // now differ, which adds a second link.
    list.back() = u'd';
    EXPECT_EQ(cache.count(list), links + 2);
    EXPECT_EQ(cache.count(u"http://a"), 1u);
}

TEST(LinkBatch, WatchOffersTheFirstPlaceWithSeveralLinks)
{
    using Place = BatchSource::Place;
    const std::u16string two = u"http://a/1 http://a/2", one = u"http://a/3";
    // Beyond a box's cap; a clipboard batch up to its own, far larger one.
    const std::u16string huge = two + std::u16string(BatchWatch::kMaxCountedLength, u' ');
    // Exactly one character over the clipboard limit. The padding is spaces, so the two links are
    // still there and length alone rules the text out.
    const std::u16string beyond =
        two + std::u16string(BatchWatch::kMaxClipboardLength - two.size() + 1, u' ');
    const struct {
        const char* name;
        std::u16string clipboard;
        // Boxes are numbered from 1 in the expected source: a list in the second element gives
        // {Place::Box, 2, 2}. The clipboard has number 0.
        std::array<std::u16string, 5> boxes;
        BatchSource source;
        std::u16string note;
    } rows[] = {
        {"nothing anywhere", u"", {}, {}, u""},
        {"one link on the clipboard", one, {}, {Place::Clipboard, 0, 1}, u""},
        {"a list on the clipboard",
         two,
         {two + u" " + one},
         {Place::Clipboard, 0, 2},
         u"剪贴板中有 2 个链接"},
        {"a list in a box wins over one link",
         one,
         {u"", two},
         {Place::Box, 2, 2},
         u"地址栏中有 2 个链接"},
        {"one link in a box", u"", {u"", u"", one}, {Place::Box, 3, 1}, u""},
        {"a long list on the clipboard",
         huge,
         {},
         {Place::Clipboard, 0, 2},
         u"剪贴板中有 2 个链接"},
        {"too long for a box", u"", {huge}, {}, u""},
        {"too long for the clipboard", beyond, {}, {}, u""},
    };
    // One watch serves all rows, so a result left over from the row before would show up as a
    // failure.
    BatchWatch watch;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BatchSource source = watch.update(
            row.clipboard, {row.boxes[0], row.boxes[1], row.boxes[2], row.boxes[3], row.boxes[4]});
        EXPECT_EQ(source, row.source);
        EXPECT_EQ(BatchWatch::NoteText(source), row.note);
    }
    EXPECT_EQ(BatchWatch::NoteText({Place::Clipboard, 0, 10000}), u"剪贴板中有 10000 个链接");
}

} // namespace
} // namespace kolvenar
