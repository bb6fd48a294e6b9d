// SPDX-License-Identifier: MIT
#include "core/conversioncycle.h"

#include "core/base64.h"
#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

// The code page is built on the first call and then shared, so every helper and every cycle in
// these tests encodes with the same object. The reference stays good for the whole run.
const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

const std::u16string kA = u"http://a/b.zip";
const std::u16string kB = u"http://new/c.rar";

// This and the three helpers after it call the real encoders with CP936. The tables therefore
// check which source the cycle picks and which boxes it writes, not the spelling of the links,
// which would shift here and in the cycle alike.
std::u16string T(const std::u16string& a)
{
    return EncodeThunder(a, Cp936());
}
std::u16string F(const std::u16string& a)
{
    return EncodeFlashGet(a, Cp936());
}
std::u16string Q(const std::u16string& a)
{
    return EncodeQQ(a, Cp936());
}
// Fits http addresses only as an expected value: for ftp, https and magnet addresses the tables
// expect the cycle to leave this box empty, so those rows spell out their boards instead of using
// Full.
std::u16string R(const std::u16string& a)
{
    return EncodeRayFile(a, Cp936());
}

/// All five boxes for address `a`, with `monitoring`.
AddressBoard Full(const std::u16string& a, bool monitoring)
{
    // The order is that of the board's members: the address, then Thunder, FlashGet, QQ and
    // RayFile, then the switch. The encoding is left at its default, which the tests take to be
    // UTF-8, so an address read from code-page bytes needs ReadIn around the result.
    return {a, T(a), F(a), Q(a), R(a), monitoring};
}

// Takes the board by value and returns the changed copy, so shared boards such as emptyOn stay as
// they are and calls can be nested around Full. The member pointer names the one box that differs.
AddressBoard With(AddressBoard board, std::u16string AddressBoard::*box, std::u16string text)
{
    board.*box = std::move(text);
    return board;
}

// Needed in expected boards because the comparison covers the encoding too: a board with the right
// five texts but the wrong encoding is not equal.
AddressBoard ReadIn(AddressBoard board, TextEncoding encoding)
{
    board.text1Encoding = encoding;
    return board;
}

// Serves failure messages only; the tests compare the boards themselves. Each UTF-16 unit is cut
// down to one char, so ASCII reads well but 下 (U+4E0B) comes out as the byte 0x0B. Do not compare
// boards through this text.
std::string Show(const AddressBoard& b)
{
    const auto s = [](const std::u16string& t) { return std::string(t.begin(), t.end()); };
    return "[" + s(b.text1) + " | " + s(b.text2) + " | " + s(b.text3) + " | " + s(b.text4) + " | " +
           s(b.text5) + " | " + (b.monitoring ? "on" : "off") + " | " +
           (b.text1Encoding == TextEncoding::CodePage ? "code page" : "UTF-8") + "]";
}

// One cycle per row, judged by the whole board. With monitoring on, a link on the clipboard is the
// source, otherwise Text1, and the link boxes are passed over. With monitoring off the clipboard
// is passed over and the first usable of Thunder, FlashGet, QQ, RayFile and Text1 wins. Without a
// source the board stays untouched, even where a box holds leftovers such as "x".
TEST(ConversionCycle, RulesAndTheirOrder)
{
    const AddressBoard emptyOn{u"", u"", u"", u"", u"", true};
    const AddressBoard emptyOff{u"", u"", u"", u"", u"", false};
    // Recognised as a Thunder link by its prefix, yet it gives no address. It tells "no source"
    // apart from "a source that fails": the failing one still empties Text1 and the other link
    // boxes, so no links of an older address remain beside it.
    const std::u16string badThunder = u"thunder://QUFa";
    const std::u16string ftp = u"ftp://a/b.zip";
    struct Row {
        const char* name;
        std::u16string clipboard;
        AddressBoard before;
        AddressBoard after;
    } rows[] = {
        {"thunder on the clipboard", T(kA), emptyOn, Full(kA, true)},
        {"capital Thunder", u"Thunder://" + T(kA).substr(10), emptyOn,
         With(Full(kA, true), &AddressBoard::text2, u"Thunder://" + T(kA).substr(10))},
        {"THUNDER is no link", u"THUNDER://" + T(kA).substr(10), emptyOn, emptyOn},
        {"flashget keeps its exact text", F(kA) + u"x", emptyOn,
         With(Full(kA, true), &AddressBoard::text3, F(kA) + u"x")},
        {"qqdl", Q(kA), emptyOn, Full(kA, true)},
        {"rayfile", R(kA), emptyOn, Full(kA, true)},
        {"white space stays in the source box", u"  " + T(kA) + u"\r\n", emptyOn,
         With(Full(kA, true), &AddressBoard::text2, u"  " + T(kA) + u"\r\n")},
        {"clipboard wins over the boxes", T(kA), Full(kB, true), Full(kA, true)},
        {"clipboard link overwrites typed boxes",
         T(kA),
         {u"typed", u"x", u"y", u"z", u"w", true},
         Full(kA, true)},
        {"http on the clipboard is not taken", kB, emptyOn, emptyOn},
        {"http on the clipboard, Text1 re-encoded",
         kB,
         {kA, u"", u"old", u"", u"", true},
         Full(kA, true)},
        {"no text on the clipboard goes to Text1",
         u"",
         {kA, u"", u"", u"", u"", true},
         Full(kA, true)},
        {"monitoring on ignores link boxes", u"", With(emptyOn, &AddressBoard::text2, T(kA)),
         With(emptyOn, &AddressBoard::text2, T(kA))},
        {"monitoring off: Thunder box beats newer Text1",
         T(kB),
         {kB, T(kA), u"", u"", u"", false},
         Full(kA, false)},
        {"monitoring off: order Thunder, FlashGet",
         u"",
         {u"", T(kA), F(kB), u"", u"", false},
         Full(kA, false)},
        {"monitoring off: FlashGet before QQ",
         u"",
         {u"", u"nope", F(kA), Q(kB), u"", false},
         Full(kA, false)},
        {"monitoring off: QQ", u"", {u"", u"", u"", Q(kA), u"", false}, Full(kA, false)},
        {"monitoring off: RayFile", u"", {u"", u"", u"", u"", R(kA), false}, Full(kA, false)},
        {"monitoring off: Text1", u"", {kA, u"", u"", u"", u"", false}, Full(kA, false)},
        {"monitoring off, nothing anywhere", u"", emptyOff, emptyOff},
        {"Text1 not an address",
         u"",
         {u"www.a.com", u"", u"x", u"", u"", false},
         {u"www.a.com", u"", u"x", u"", u"", false}},
        {"cannot unwrap: link boxes emptied, source kept",
         badThunder,
         Full(kB, true),
         {u"", badThunder, u"", u"", u"", true}},
        {"ftp address: RayFile stays empty",
         Q(ftp),
         emptyOn,
         {ftp, T(ftp), F(ftp), Q(ftp), u"", true}},
        {"magnet in Text1",
         u"",
         {u"magnet:?xt=1", u"", u"", u"", u"x", false},
         {u"magnet:?xt=1", T(u"magnet:?xt=1"), F(u"magnet:?xt=1"), Q(u"magnet:?xt=1"), u"", false}},
        {"nested link unwrapped", Q(T(kA)), emptyOn,
         With(Full(kA, true), &AddressBoard::text4, Q(T(kA)))},
        {"chinese address", T(u"http://x/下载.rar"), emptyOn,
         ReadIn(Full(u"http://x/下载.rar", true), TextEncoding::CodePage)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cycle changes the board in place, so it works on a copy and the row keeps its
        // starting state.
        AddressBoard board = row.before;
        RunConversionCycle(board, row.clipboard, Cp936());
        EXPECT_EQ(board, row.after) << Show(board) << "\nwant " << Show(row.after);
    }
}

// A text from the command line or a later start: taken as a copied link is, whatever the
// clipboard and the other boxes hold, and converted at once.
TEST(ConversionCycle, PlacesAHandedTextInItsBox)
{
    const AddressBoard emptyOn{u"", u"", u"", u"", u"", true};
    // Every box holds the other address and monitoring is off, the state in which an ordinary
    // cycle would choose the Thunder box. A handed QQ link can win here only if PlaceHandedText
    // puts it ahead of that order.
    const AddressBoard older = Full(kB, false);
    struct Row {
        const char* name;
        std::u16string text;
        AddressBoard before;
        // Whether the text was recognised, not whether it gave an address: the Thunder link that
        // cannot be unwrapped still counts as taken and empties the other boxes. A text that is
        // not taken must leave the board exactly as it was.
        bool taken;
        // The monitoring switch here equals the one in `before` in each row: handing in a text
        // converts it without turning the watch on or off.
        AddressBoard after;
    } rows[] = {
        {"thunder", T(kA), emptyOn, true, Full(kA, true)},
        {"thunder over older boxes", T(kA), older, true, Full(kA, false)},
        {"flashget keeps its exact text", F(kA) + u"x", older, true,
         With(Full(kA, false), &AddressBoard::text3, F(kA) + u"x")},
        // The monitor switch is off, yet the QQ link wins over the older Thunder link.
        {"qqdl beats the older thunder box", Q(kA), older, true, Full(kA, false)},
        {"rayfile", R(kA), emptyOn, true, Full(kA, true)},
        {"address into Text1", kA, older, true, Full(kA, false)},
        {"address with white space around", u" " + kA + u"\n", emptyOn, true, Full(kA, true)},
        {"https address",
         u"https://a/b",
         emptyOn,
         true,
         {u"https://a/b", T(u"https://a/b"), F(u"https://a/b"), Q(u"https://a/b"), u"", true}},
        {"chinese thunder", T(u"http://x/下载.rar"), emptyOn, true,
         ReadIn(Full(u"http://x/下载.rar", true), TextEncoding::CodePage)},
        {"cannot unwrap: link boxes emptied",
         u"thunder://QUFa",
         older,
         true,
         {u"", u"thunder://QUFa", u"", u"", u"", false}},
        {"plain words change nothing", u"hello", older, false, older},
        {"empty text changes nothing", u"", older, false, older},
        {"THUNDER is no link", u"THUNDER://" + T(kA).substr(10), older, false, older},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddressBoard board = row.before;
        EXPECT_EQ(PlaceHandedText(board, row.text, Cp936()), row.taken);
        EXPECT_EQ(board, row.after) << Show(board) << "\nwant " << Show(row.after);
    }
}

// The boxes are as before; beside them the board says which encoding the real address
// was read in, so that its characters can be sent on as the server's own bytes.
TEST(ConversionCycle, RemembersTheEncodingOfTheRealAddress)
{
    const std::u16string gbkAddress = u"http://x/下载.rar";
    // Written out by hand, with the Thunder frame "AA" and "ZZ" around it, because the encoder
    // helpers write Chinese characters as CP936 bytes and so cannot make a UTF-8 payload.
    const std::string utf8Bytes = "AAhttp://x/\xE4\xB8\x8B\xE8\xBD\xBD.rarZZ";
    std::u16string utf8Thunder = u"thunder://";
    for (char c : Base64EncodeBytes(utf8Bytes))
        utf8Thunder.push_back(static_cast<char16_t>(c));
    struct Row {
        const char* name;
        std::u16string clipboard;
        // Where the cycle has to set the encoding, the row starts from the opposite one, so a
        // cycle that left the mark alone would fail. The Text1 rows start from the value they
        // expect, since there the mark has to survive: no payload was read that could change it.
        AddressBoard before;
        std::u16string text1;
        TextEncoding encoding;
    };
    const Row rows[] = {
        {"code-page payload", T(gbkAddress), Full(kA, true), gbkAddress, TextEncoding::CodePage},
        {"UTF-8 payload", utf8Thunder, ReadIn(Full(kA, true), TextEncoding::CodePage),
         u"http://x/下载.rar", TextEncoding::Utf8},
        {"ASCII payload", F(kA), ReadIn(Full(kB, true), TextEncoding::CodePage), kA,
         TextEncoding::Utf8},
        {"nested: the inner payload counts", Q(T(gbkAddress)), Full(kA, true), gbkAddress,
         TextEncoding::CodePage},
        {"link that cannot be unwrapped", u"thunder://QUFa",
         ReadIn(Full(kA, true), TextEncoding::CodePage), u"", TextEncoding::Utf8},
        {"Text1 alone keeps the caller's encoding", u"",
         ReadIn({gbkAddress, u"", u"", u"", u"", false}, TextEncoding::CodePage), gbkAddress,
         TextEncoding::CodePage},
        {"typed address stays UTF-8",
         u"",
         {gbkAddress, u"", u"", u"", u"", true},
         gbkAddress,
         TextEncoding::Utf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddressBoard board = row.before;
        RunConversionCycle(board, row.clipboard, Cp936());
        EXPECT_EQ(board.text1, row.text1);
        EXPECT_EQ(board.text1Encoding, row.encoding) << Show(board);
    }
}

// The second cycle gets the same clipboard text and still writes all boxes, so what the user typed
// into the Thunder box is lost. This form of the cycle keeps no memory of the text it last
// handled; holding a text back needs a ClipboardHold.
TEST(ConversionCycle, RepeatsWhileTheSourceStandsAndToggles)
{
    AddressBoard board{u"", u"", u"", u"", u"", true};
    RunConversionCycle(board, F(kA), Cp936());
    board.text2 = u"typed by the user";
    RunConversionCycle(board, F(kA), Cp936());
    EXPECT_EQ(board, Full(kA, true));

    board.toggleMonitoring();
    EXPECT_FALSE(board.monitoring);
    board.toggleMonitoring();
    EXPECT_TRUE(board.monitoring);
}

// A text longer than kMaxLinkText is no link nor address, wherever it stands; one just within
// the bound still is.
constexpr LinkFormat kAllFormats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                      LinkFormat::RayFile};

// Indexes by the enumerator's number, so it relies on Thunder, FlashGet, QQ and RayFile being 0 to
// 3 in that order: QQ is 2 and gives text4. There is no range check; a further format would need
// its entry here and in the tables of CarriedBytes.
std::u16string AddressBoard::*BoxMember(LinkFormat format)
{
    static constexpr std::u16string AddressBoard::*kBoxes[] = {
        &AddressBoard::text2, &AddressBoard::text3, &AddressBoard::text4, &AddressBoard::text5};
    return kBoxes[static_cast<size_t>(format)];
}

// Returns a reference into the board, so callers can fill or clear a box through it as well as
// read it.
std::u16string& Box(AddressBoard& board, LinkFormat format)
{
    return board.*BoxMember(format);
}
/// A link whose payload is `payload`'s bytes as they stand.
std::u16string LinkOfPayload(std::u16string_view prefix, std::string_view payload,
                             std::u16string_view suffix = u"")
{
    std::u16string link(prefix);
    // Base64 text is ASCII, so each char widens to one UTF-16 unit unchanged. No frame is added:
    // the caller writes "AA" and "ZZ" or "[FLASHGET]" into the payload, which leaves it free to
    // choose the bytes and their encoding.
    for (char c : Base64EncodeBytes(payload))
        link.push_back(static_cast<char16_t>(c));
    return link.append(suffix);
}

/// The address bytes a generated link carries: its Base64 decoded, the frame cut off and a
/// RayFile link's "http://" put back. Nothing when the link has not the form written.
std::string CarriedBytes(LinkFormat format, const std::u16string& link)
{
    // The four tables are indexed by the format's number and must keep the same order as one
    // another and as BoxMember.
    static constexpr std::u16string_view kPrefixes[] = {u"thunder://", u"flashget://", u"qqdl://",
                                                        u"fs2you://"};
    static constexpr std::string_view kHeads[] = {"AA", "[FLASHGET]", "", "http://"};
    static constexpr std::string_view kTails[] = {"ZZ", "[FLASHGET]", "", ""};
    static constexpr std::u16string_view kSuffixes[] = {u"", u"&", u"", u"/"};
    const auto f = static_cast<size_t>(format);
    std::u16string_view rest = link;
    // A wrong form is reported as a sentence in place of the bytes. It can never equal an address,
    // so the caller's comparison fails and prints the reason.
    if (!rest.starts_with(kPrefixes[f]) || !rest.ends_with(kSuffixes[f]))
        return "not written as its format writes it";
    rest.remove_prefix(kPrefixes[f].size());
    rest.remove_suffix(kSuffixes[f].size());
    std::string bytes = Base64DecodeBytes(std::string(rest.begin(), rest.end()));
    if (format == LinkFormat::RayFile)
        return "http://" + bytes;
    if (!bytes.starts_with(kHeads[f]) || !bytes.ends_with(kTails[f]))
        return "frame missing";
    return bytes.substr(kHeads[f].size(), bytes.size() - kHeads[f].size() - kTails[f].size());
}

// Makes bytes of either encoding readable in a failure message, where raw GBK would be garbled.
// Printable ASCII stays as it is and the rest becomes \xNN.
std::string Hex(std::string_view bytes)
{
    std::string hex;
    for (char c : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // Where char is signed, the byte 0xCF would be negative and the shift would give an index
        // before the table. As an unsigned value it gives 12 and 15, hence "CF".
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            hex.push_back(c);
        } else {
            hex += "\\x";
            hex.push_back(kDigits[b >> 4]);
            hex.push_back(kDigits[b & 15]);
        }
    }
    return hex;
}

// The links built from a link carry the address bytes the link carried, byte for byte,
// whichever encoding the payload was read in: the server named its file by those bytes.
TEST(ConversionCycle, SiblingLinksCarryTheBytesOfTheSourceLink)
{
    const std::string utf8 = "http://x/\xE4\xB8\x8B\xE8\xBD\xBD.rar"; // 下载 in UTF-8
    const std::string gbk = "http://x/\xCF\xC2\xD4\xD8.rar";          // 下载 in GBK
    // 0x81 0x7C is a single GBK character, and a RayFile payload also uses "|" to part the address
    // from size and name. Cutting at the first 0x7C byte would end the address in the middle of
    // that character, so the search has to go by characters.
    const std::string gbkBar = "http://x/\x81\x7C\xCF\xC2.rar";       // "|" as a trail byte
    const std::string ascii = "http://example.com/dl/a.rar";
    struct Row {
        const char* name;
        LinkFormat source;
        // Made from chosen bytes with LinkOfPayload, not by the encoders, so the payload may be
        // UTF-8 although the cycle runs with CP936.
        std::u16string link;
        std::string address; // the bytes every other link must carry
        std::u16string text1;
        TextEncoding encoding;
    };
    const Row rows[] = {
        {"UTF-8 Chinese in Thunder", LinkFormat::Thunder,
         LinkOfPayload(u"thunder://", "AA" + utf8 + "ZZ"), utf8, u"http://x/下载.rar",
         TextEncoding::Utf8},
        {"UTF-8 Chinese in FlashGet", LinkFormat::FlashGet,
         LinkOfPayload(u"flashget://", "[FLASHGET]" + utf8 + "[FLASHGET]", u"&"), utf8,
         u"http://x/下载.rar", TextEncoding::Utf8},
        {"GBK in QQ", LinkFormat::QQ, LinkOfPayload(u"qqdl://", gbk), gbk, u"http://x/下载.rar",
         TextEncoding::CodePage},
        {"ASCII in Thunder", LinkFormat::Thunder, LinkOfPayload(u"thunder://", "AA" + ascii + "ZZ"),
         ascii, u"http://example.com/dl/a.rar", TextEncoding::Utf8},
        {"nested: UTF-8 Thunder inside QQ", LinkFormat::QQ,
         LinkOfPayload(u"qqdl://", "thunder://" + Base64EncodeBytes("AA" + utf8 + "ZZ")), utf8,
         u"http://x/下载.rar", TextEncoding::Utf8},
        {"RayFile with |size|name, UTF-8", LinkFormat::RayFile,
         LinkOfPayload(u"fs2you://", utf8.substr(7) + "|1234|\xE4\xB8\x8B\xE8\xBD\xBD.rar", u"/"),
         utf8, u"http://x/下载.rar", TextEncoding::Utf8},
        {"RayFile with |size|name, a GBK character ending in the byte of |", LinkFormat::RayFile,
         LinkOfPayload(u"fs2you://", gbkBar.substr(7) + "|99|n", u"/"), gbkBar,
         u"http://x/\u4E85下.rar", TextEncoding::CodePage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same link goes in by both routes: as clipboard text with monitoring on, and from its
        // own box with monitoring off and an empty clipboard.
        for (const bool monitoring : {true, false}) {
            SCOPED_TRACE(monitoring ? "from the clipboard" : "from its box");
            AddressBoard board{u"http://old/", u"", u"", u"", u"", monitoring};
            if (!monitoring)
                Box(board, row.source) = row.link;
            RunConversionCycle(board, monitoring ? row.link : u"", Cp936());
            EXPECT_EQ(board.text1, row.text1) << Show(board);
            EXPECT_EQ(board.text1Encoding, row.encoding);
            for (const LinkFormat format : kAllFormats) {
                SCOPED_TRACE(static_cast<int>(format));
                // The source box must keep the link as it came, including parts no encoder writes,
                // such as "|1234|" and a name. The other boxes are compared by the bytes they
                // carry.
                if (format == row.source)
                    EXPECT_EQ(Box(board, format), row.link);
                else
                    EXPECT_EQ(Hex(CarriedBytes(format, Box(board, format))), Hex(row.address));
            }
            // Built once more from a built link, the links stay the same, and the source's box
            // gets one that carries the same bytes.
            AddressBoard again = board;
            again.monitoring = false;
            // With its own box empty and monitoring off, the next source is a link the first cycle
            // built: FlashGet when the source was Thunder, otherwise Thunder. This catches bytes
            // that survive one conversion but not a second.
            Box(again, row.source).clear();
            RunConversionCycle(again, u"", Cp936());
            EXPECT_EQ(again.text1, board.text1);
            for (const LinkFormat format : kAllFormats) {
                SCOPED_TRACE(static_cast<int>(format));
                // Only the bytes are compared for this box, because the rebuilt link may be
                // written differently: a nested link comes back as a single one, and a RayFile
                // link without its size and name.
                if (format == row.source)
                    EXPECT_EQ(Hex(CarriedBytes(format, Box(again, format))), Hex(row.address));
                else
                    EXPECT_EQ(Box(again, format), Box(board, format));
            }
        }
    }
    // An address typed in has no bytes but its characters: the code page's.
    AddressBoard typed{u"http://x/下载.rar", u"", u"", u"", u"", false};
    // With no link in any box Text1 is the source, and its characters are encoded with the code
    // page passed in, giving the GBK bytes and not the UTF-8 ones.
    RunConversionCycle(typed, u"", Cp936());
    EXPECT_EQ(Hex(CarriedBytes(LinkFormat::QQ, typed.text4)), Hex(gbk));
}

TEST(ConversionCycle, HugeTextIsNoSource)
{
    // Thunder links of 1048574 and 1048578 units: "thunder://" and Base64 in fours.
    const auto addressOfLink = [](std::size_t linkSize) {
        // Four Base64 characters carry three bytes. For 1048574 units: less the 10 of the scheme
        // is 1048564, which carries 786423 bytes, and less the four of the frame leaves an address
        // of 786419. Link lengths go in steps of four from 10, so none hits the bound exactly; two
        // below and two above are the nearest.
        const std::size_t payload = (linkSize - 10) / 4 * 3 - 4; // less "AA" and "ZZ"
        return u"http://a/" + std::u16string(payload - 9, u'x');
    };
    const std::u16string within = addressOfLink(kMaxLinkText - 2);
    const std::u16string beyond = addressOfLink(kMaxLinkText + 2);
    // Checks the arithmetic first: were the lengths off, the rows could pass without testing the
    // bound at all.
    ASSERT_EQ(T(within).size(), kMaxLinkText - 2);
    ASSERT_EQ(T(beyond).size(), kMaxLinkText + 2);
    const std::u16string hugeAddress = u"http://a/" + std::u16string(kMaxLinkText, u'x');
    AddressBoard watching;
    watching.monitoring = true;

    struct Row {
        const char* name;
        AddressBoard board;
        std::u16string clipboard;
        bool converted;
    };
    const Row rows[] = {
        {"clipboard link within", watching, T(within), true},
        {"clipboard link beyond", watching, T(beyond), false},
        {"box link within", With(AddressBoard{}, &AddressBoard::text2, T(within)), u"", true},
        {"box link beyond", With(AddressBoard{}, &AddressBoard::text2, T(beyond)), u"", false},
        {"huge real address", With(AddressBoard{}, &AddressBoard::text1, hugeAddress), u"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddressBoard board = row.board;
        RunConversionCycle(board, row.clipboard, Cp936());
        // No row fills the FlashGet box beforehand, so text in it proves a conversion. The bound
        // applies to sources, not results: the FlashGet link made from the address just within is
        // itself longer than kMaxLinkText, as its frame is larger than Thunder's.
        EXPECT_EQ(!board.text3.empty(), row.converted);
        if (!row.converted) {
            EXPECT_EQ(board, row.board);
        }
    }
}

// A handed text stands until the clipboard changes; the watch then acts on that change.
TEST(ConversionCycle, HandedTextStandsUntilTheClipboardChanges)
{
    const std::u16string kC = u"http://c/d.7z";
    // One unit over the bound, so it is never a source, yet it is still a clipboard text that a
    // hold can remember and later see replaced.
    const std::u16string huge(kMaxLinkText + 1, u'x');
    enum Action { Tick, HandIn, WatchOff, WatchOn };
    // For the two watch steps `text` is not used; `text1` is checked after every kind of step.
    struct Step {
        Action action;
        std::u16string text;  // Tick: the clipboard; HandIn: the handed text
        std::u16string text1; // what Text1 holds after the step
    };
    // In "the hold ends at the first change", the link to kA is set aside when kB is handed in.
    // "words" is no link, so Text1 keeps kB, but it ends the hold, and the same link to kA is then
    // taken as new. With the watch off a differing clipboard does not end the hold, as the row on
    // turning it off and on shows.
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"a copied link stays set aside",
         {{Tick, T(kA), kA}, {HandIn, T(kB), kB}, {Tick, T(kA), kB}, {Tick, T(kA), kB}}},
        {"a handed address, too", {{Tick, Q(kA), kA}, {HandIn, kB, kB}, {Tick, Q(kA), kB}}},
        {"the next copied link is taken",
         {{Tick, T(kA), kA}, {HandIn, T(kB), kB}, {Tick, T(kA), kB}, {Tick, F(kC), kC}}},
        {"the hold ends at the first change",
         {{Tick, T(kA), kA}, {HandIn, T(kB), kB}, {Tick, u"words", kB}, {Tick, T(kA), kA}}},
        {"an emptied clipboard is a change",
         {{Tick, T(kA), kA}, {HandIn, kB, kB}, {Tick, u"", kB}, {Tick, T(kA), kA}}},
        {"a watch turned off and on again does not end it",
         {{Tick, T(kA), kA},
          {HandIn, T(kB), kB},
          {WatchOff, u"", kB},
          {Tick, u"", kB},
          {WatchOn, u"", kB},
          {Tick, T(kA), kB},
          {Tick, R(kC), kC}}},
        {"a later hand-in holds anew",
         {{Tick, T(kA), kA},
          {HandIn, T(kB), kB},
          {Tick, Q(kC), kC},
          {HandIn, T(kB), kB},
          {Tick, Q(kC), kB}}},
        {"a refused text holds nothing",
         {{Tick, T(kA), kA}, {HandIn, u"words", kA}, {Tick, T(kA), kA}, {Tick, T(kC), kC}}},
        {"a huge clipboard text is no source either way",
         {{Tick, huge, u""}, {HandIn, T(kB), kB}, {Tick, huge, kB}, {Tick, T(kA), kA}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddressBoard board;
        board.monitoring = true;
        // Board, hold and clipboard are made once per row and live through all its steps, since
        // each step depends on what the earlier ones left. Both calls below must get the same
        // hold: the hand-in sets it and the cycle consults and ends it.
        ClipboardHold hold;
        std::u16string clipboard;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = row.steps[i];
            switch (step.action) {
            case Tick:
                clipboard = step.text;
                RunConversionCycle(board, clipboard, hold, Cp936());
                break;
            case HandIn:
                // Gets the clipboard text of the last tick, which is the text to be set aside. A
                // refused text must set nothing aside; the row for it shows this by the next
                // copied link still being taken.
                PlaceHandedText(board, step.text, clipboard, hold, Cp936());
                break;
            case WatchOff:
            case WatchOn:
                // Only the switch changes and no cycle runs, so Text1 and the hold must come
                // through this step as they were.
                board.monitoring = step.action == WatchOn;
                break;
            }
            EXPECT_EQ(board.text1, step.text1) << Show(board);
        }
    }
}

} // namespace
} // namespace kolvenar
