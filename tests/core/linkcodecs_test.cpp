// SPDX-License-Identifier: MIT
#include "core/linkcodecs.h"

#include "core/base64.h"
#include "text/utf8.h"
#include "text/asciitext.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kolvenar {
namespace {

// Checks the encoders and decoders of four download link formats, first with fixed examples, then
// with generated addresses and noise. The fixed rows pin down framing, prefixes and nesting, and
// the round trips send an address through encode and then decode. The byte-based functions and the
// all-at-once encoder are held against the one-link text functions, which serve as the reference.
// Most tests share one CP936 code page, built here on first use and kept in a function-local
// static, so references to it stay valid for the whole run. The random tests have fixed seeds, so
// they draw the same numbers on each run.
const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

using Encoder = std::u16string (*)(std::u16string_view, const CodePage&);

// Encoding and decoding have the same signature, text and code page in and text out, so one
// function pointer type serves for both directions.
struct Format {
    // Labels the failure trace and becomes the end of the recorded property's name, as in
    // "failures_thunder".
    const char* name;
    Encoder encode;
    Encoder decode;
};

const Format kFormats[] = {
    {"thunder", EncodeThunder, DecodeThunder},
    {"flashget", EncodeFlashGet, DecodeFlashGet},
    {"qqdl", EncodeQQ, DecodeQQ},
    {"fs2you", EncodeRayFile, DecodeRayFile},
};

TEST(LinkCodecs, EncodeToTheDocumentedFrames)
{
    const CodePage& cp = Cp936();
    // The framed address is 18 bytes, a multiple of three, so it gives 24 symbols and no "=". The
    // bare 14 bytes of the QQ link below leave two over and need one "=".
    EXPECT_EQ(EncodeThunder(u"http://a/b.zip", cp), u"thunder://QUFodHRwOi8vYS9iLnppcFpa");
    EXPECT_EQ(EncodeFlashGet(u"http://a/b.zip", cp),
              u"flashget://" + Base64Encode(u"[FLASHGET]http://a/b.zip[FLASHGET]", cp) + u"&");
    EXPECT_EQ(EncodeQQ(u"http://a/b.zip", cp), u"qqdl://aHR0cDovL2EvYi56aXA=");
    EXPECT_EQ(EncodeRayFile(u"http://a/b", cp), u"fs2you://YS9i/");
    EXPECT_EQ(EncodeRayFile(u"http://", cp), u"fs2you:///");
    // A RayFile link always decodes to "http://...": other addresses have no RayFile link.
    EXPECT_EQ(EncodeRayFile(u"ftp://a/b", cp), u"");
    EXPECT_EQ(EncodeRayFile(u"https://a/b", cp), u"");
    EXPECT_EQ(EncodeQQ(u"", cp), u"qqdl://");
}

TEST(LinkCodecs, DecodeLinksAsUsersCopyThem)
{
    const CodePage& cp = Cp936();
    struct Row {
        const char* name;
        Encoder decode;
        std::u16string link;
        std::u16string address;
    } rows[] = {
        {"thunder", DecodeThunder, u"thunder://QUFodHRwOi8vYS9iLnppcFpa", u"http://a/b.zip"},
        {"capital Thunder", DecodeThunder, u"Thunder://QUFodHRwOi8vYS9iLnppcFpa",
         u"http://a/b.zip"},
        {"frame is not checked", DecodeThunder, u"thunder://" + Base64Encode(u"xyhttp://q12", cp),
         u"http://q"},
        {"white space around", DecodeThunder, u" \t\r\nthunder://QUFodHRwOi8vYS9iLnppcFpa \r\n",
         u"http://a/b.zip"},
        {"site parameters", DecodeThunder, u"thunder://QUFodHRwOi8vYS9iLnppcFpa&srcid=119&verno=1",
         u"http://a/b.zip"},
        {"text after a space", DecodeQQ, u"qqdl://aHR0cDovL2EvYi56aXA= (copied)",
         u"http://a/b.zip"},
        {"flashget ends at &", DecodeFlashGet, EncodeFlashGet(u"http://a/b.zip", cp) + u"tail=QUJD",
         u"http://a/b.zip"},
        {"unpadded flashget", DecodeFlashGet,
         u"flashget://W0ZMQVNIR0VUXWh0dHA6Ly9hL2JjW0ZMQVNIR0VUXQ&", u"http://a/bc"},
        {"rayfile", DecodeRayFile, u"fs2you://YS9i/", u"http://a/b"},
        {"rayfile size and name", DecodeRayFile, u"fs2you://YS5jb20vZi56aXB8MTAyNHxmLnppcA==/",
         u"http://a.com/f.zip"},
        {"utf-8 payload", DecodeThunder,
         u"thunder://QUFodHRwOi8veC/lkajmnbDkvKYgLSDnqLvpppkubXAzWlo=",
         u"http://x/周杰伦 - 稻香.mp3"},
        {"flashget wrapping thunder", DecodeFlashGet,
         u"flashget://W0ZMQVNIR0VUXXRodW5kZXI6Ly9RVUZvZEhSd09pOHZZUzlpTG5wcGNGcGFbRkxBU0hHRVRd&",
         u"http://a/b.zip"},
        {"three links deep", DecodeQQ,
         EncodeQQ(EncodeFlashGet(EncodeThunder(u"http://a/b", cp), cp), cp), u"http://a/b"},
        {"a fourth link stays wrapped", DecodeQQ,
         EncodeQQ(EncodeQQ(EncodeQQ(EncodeQQ(u"http://a/b", cp), cp), cp), cp),
         EncodeQQ(u"http://a/b", cp)},
        // Links that cannot be unwrapped give the empty address.
        {"thunder under four characters", DecodeThunder, u"thunder://QUFa", u""},
        {"empty thunder", DecodeThunder, u"thunder://", u""},
        {"flashget without &", DecodeFlashGet,
         u"flashget://" + Base64Encode(u"[FLASHGET]http://a/b.zip[FLASHGET]", cp), u""},
        {"flashget under twenty", DecodeFlashGet, u"flashget://W0ZMQVNIR0VUXWFiYw==&", u""},
        {"nested link that cannot be unwrapped", DecodeQQ, EncodeQQ(u"thunder://QUFa", cp), u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.decode(row.link, cp), row.address);
    }
}

// The decoder finds the end of a FlashGet link by its "&", so that position must not be held in a
// signed 16-bit number. The address has 40,013 characters and the frame adds 20. Base64 turns
// these 40,033 bytes into 53,380 symbols, which puts the "&" at index 53,391, after the 11
// characters of the prefix.
TEST(LinkCodecs, FlashGetAmpersandBeyondSixteenBitPositions)
{
    const CodePage& cp = Cp936();
    const std::u16string address = u"http://a/" + std::u16string(40000, u'x') + u".zip";
    const std::u16string link = EncodeFlashGet(address, cp);
    // Proves that the link is long enough to reach past the largest signed 16-bit value; a shorter
    // one would let the test pass without trying the case.
    ASSERT_GT(link.find(u'&'), 32767u);
    EXPECT_EQ(DecodeFlashGet(link, cp), address);
}

// A capital is accepted as the first letter of Thunder, FlashGet and RayFile prefixes, but not for
// QQ, and other mixtures of case are refused. White space before the prefix is skipped here, while
// IsRealAddress below does not skip it and takes lower-case schemes.
TEST(LinkCodecs, RecognisesPrefixesInExactCase)
{
    struct Row {
        std::u16string text;
        bool link;
        LinkFormat format;
    } rows[] = {
        {u"thunder://x", true, LinkFormat::Thunder},
        {u"Thunder://x", true, LinkFormat::Thunder},
        {u"THUNDER://x", false, {}},
        {u"  flashget://x", true, LinkFormat::FlashGet},
        {u"Flashget://x", true, LinkFormat::FlashGet},
        {u"FlashGet://x", false, {}},
        {u"qqdl://x", true, LinkFormat::QQ},
        {u"Qqdl://x", false, {}},
        {u"fs2you://x", true, LinkFormat::RayFile},
        {u"Fs2you://x", true, LinkFormat::RayFile},
        {u"http://x", false, {}},
        {u"", false, {}},
        {u"thunder:/", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        LinkFormat format{};
        EXPECT_EQ(RecognizeLink(row.text, format), row.link);
        // The format is compared just for recognised links; what the output holds after a refusal
        // is left open by this test.
        if (row.link) {
            EXPECT_EQ(format, row.format);
        }
    }
    for (const char16_t* address :
         {u"http://a", u"ftp://a", u"https://a", u"ed2k://|file|", u"magnet:?xt=urn:btih:0"})
        EXPECT_TRUE(IsRealAddress(address));
    for (const char16_t* text : {u"HTTP://a", u"magnet:", u" http://a", u"thunder://x", u""})
        EXPECT_FALSE(IsRealAddress(text));
}

TEST(LinkCodecs, AnyTextDecodesWithoutHarm)
{
    // Every code unit, lone surrogates included, behind every prefix: the decoders must
    // give some text (the sanitizers watch for the rest).
    const CodePage& cp = Cp936();
    std::mt19937 rng(99);
    const std::u16string prefixes[] = {u"thunder://", u"Flashget://", u"qqdl://", u"fs2you://"};
    // Each text goes to all four decoders, so three of them get a prefix that is not their own and
    // must cope with it.
    const Encoder decoders[] = {DecodeThunder, DecodeFlashGet, DecodeQQ, DecodeRayFile};
    for (int round = 0; round < 2000; ++round) {
        std::u16string text = prefixes[round % 4];
        const size_t length = rng() % 80;
        for (size_t i = 0; i < length; ++i) {
            // One unit in four comes from the whole 16-bit range. The others run from "+" to "z",
            // a span that holds all the Base64 symbols and "=", so that many texts get far enough
            // to be decoded as a payload.
            const unsigned pick = rng() % 4;
            text.push_back(pick == 0 ? static_cast<char16_t>(rng() % 0x10000)
                                     : static_cast<char16_t>(u'+' + rng() % 80));
        }
        for (const Encoder decode : decoders) {
            const std::u16string address = decode(text, cp);
            EXPECT_LE(address.size(), text.size() * 2 + 7);
        }
    }
}

/// A common Chinese character: a GB2312 pair of the code page.
char16_t RandomHanzi(std::mt19937& rng, const CodePage& cp)
{
    for (;;) {
        // Lead bytes run from 0xB0 to 0xF7 and trail bytes from 0xA1 to 0xFE. A pair that does not
        // give exactly one character between U+4E00 and U+9FFF is thrown away and the loop draws
        // another, so the function returns only with a usable character.
        const std::string pair = {static_cast<char>(0xB0 + rng() % 0x48),
                                  static_cast<char>(0xA1 + rng() % 0x5E)};
        const std::u16string text = cp.toText(pair);
        if (text.size() == 1 && text[0] >= 0x4E00 && text[0] <= 0x9FFF)
            return text[0];
    }
}

std::u16string RandomAddress(std::mt19937& rng, const CodePage& cp, int chinese)
{
    // There is no "|" in this set. RayFile decoding cuts the address there, so one would break the
    // round trip.
    static const std::u16string ascii =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~%/?=&+ ";
    std::u16string address = rng() % 2 ? u"http://" : u"ftp://";
    address += u"dl" + std::u16string(1, u'0' + rng() % 10) + u".example.cn/";
    const int length = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < length; ++i)
        address.push_back(ascii[rng() % ascii.size()]);
    for (int i = 0; i < chinese; ++i) {
        address.insert(address.begin() + static_cast<long>(7 + rng() % (address.size() - 7)),
                       RandomHanzi(rng, cp));
    }
    return address + u".rar";
}

TEST(LinkCodecs, RoundTripsOfGeneratedAddresses)
{
    const CodePage& cp = Cp936();
    std::mt19937 rng(20261222);
    constexpr int kPerFormat = 4000;
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        int failures = 0;
        int asciiFailures = 0;
        for (int i = 0; i < kPerFormat; ++i) {
            // One in four addresses plain ASCII, the others with 1 to 6 Chinese characters.
            const int chinese = i % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 6);
            std::u16string address = RandomAddress(rng, cp, chinese);
            if (format.encode == EncodeRayFile && !address.starts_with(u"http://"))
                address.replace(0, 6, u"http://");
            const std::u16string decoded = format.decode(format.encode(address, cp), cp);
            if (decoded != address) {
                ++failures;
                asciiFailures += chinese == 0;
            }
        }
        // Plain ASCII has the same bytes in CP936 and UTF-8, so a mix-up of the two cannot excuse
        // a failure. With Chinese characters up to 4 of the 4,000 addresses may fail, since 4 *
        // 1000 is still within the limit.
        EXPECT_EQ(asciiFailures, 0);
        // Code-page bytes that also form valid UTF-8 may, very rarely, read as UTF-8.
        EXPECT_LE(failures * 1000, kPerFormat) << failures << " of " << kPerFormat;
        // Puts the exact count into the test report even when it stays within the limit, so a slow
        // rise can be noticed.
        RecordProperty(std::string("failures_") + format.name, failures);
    }
}

// Payloads in UTF-8 must be read as such although the decoder is handed CP936. Very short names
// matter here, because "周" gives the decoder just three bytes beyond ASCII to tell the encodings
// apart.
TEST(LinkCodecs, Utf8PayloadsOfRealFileNames)
{
    const CodePage& cp = Cp936();
    const char* names[] = {
        "周杰伦 - 稻香.mp3",
        "新建文件夹.rar",
        "中国地图.pdf",
        "电影",
        "三国演义 第01集.rmvb",
        "软件（绿色版）.zip",
        "周",
        "学习资料",
        "我的文档/照片.jpg",
        "天龙八部.txt",
        "红楼梦",
        "张学友-吻别.wma",
        "操作系统原理.chm",
        "你好",
        "测试",
        "高清",
        "下载",
        "图片",
        "飞狐外传[全集].mkv",
        "金庸武侠全集.7z",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string utf8 = std::string("http://x/") + name;
        std::u16string expected;
        // The test source is UTF-8: read it with the UTF-8 code page to get the text.
        expected = CodePage("UTF-8").toText(utf8);
        const std::u16string link = u"qqdl://" + Base64Encode(expected, CodePage("UTF-8"));
        EXPECT_EQ(DecodeQQ(link, cp), expected);
        // The frame is added by hand and then encoded with the UTF-8 code page, so Thunder has to
        // strip it from a UTF-8 payload and not from a CP936 one.
        const std::u16string thunder =
            u"thunder://" + Base64Encode(u"AA" + expected + u"ZZ", CodePage("UTF-8"));
        EXPECT_EQ(DecodeThunder(thunder, cp), expected);
    }
}

TEST(LinkCodecs, AsciiBytesDecodeAsTheTextDoes)
{
    // The byte path for lines of links must give DecodeLink's address (as UTF-8) whenever it
    // takes a link: links of generated addresses (ASCII or Chinese, in the code page or
    // UTF-8), nested links, frames too short, links with white space, "&", "|", "=" and
    // stray symbols, and noise.
    const CodePage& cp = Cp936();
    const CodePage utf8("UTF-8");
    std::mt19937 rng(77);
    const std::u16string prefixes[] = {u"thunder://", u"Thunder://", u"flashget://", u"Flashget://",
                                       u"qqdl://",    u"fs2you://",  u"Fs2you://",   u"x://"};
    const LinkFormat formats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                  LinkFormat::RayFile};
    int taken = 0;
    int beyondAscii = 0;
    for (int round = 0; round < 20000; ++round) {
        std::u16string link;
        // Kinds 0 and 1 are links of generated addresses, 2 nested links, 3 runs of "A", 6
        // assembled payloads, and 4 and 5 random symbols. From kind 3 on the prefix is drawn apart
        // from the format, so the two often disagree, and both paths must still give the same
        // answer.
        const unsigned kind = rng() % 7;
        const LinkFormat format = formats[rng() % 4];
        if (kind <= 1) {
            std::u16string address = RandomAddress(rng, cp, kind == 0 ? 0 : 1);
            if (format == LinkFormat::RayFile && rng() % 2)
                address = u"http://" + address.substr(6) + u"|123|name";
            link = EncodeLink(format, address, rng() % 3 ? cp : utf8);
        } else if (kind == 2) {
            link = EncodeLink(format, EncodeLink(formats[rng() % 4], RandomAddress(rng, cp, 0), cp),
                              cp);
            if (rng() % 2)
                link = EncodeThunder(link, cp);
        } else if (kind == 3) {
            // The payload has 0 to 23 letters, which covers both sides of the shortest frames: 4
            // characters for Thunder and 20 for FlashGet.
            link = prefixes[rng() % 8] + Base64Encode(std::u16string(rng() % 24, u'A'), cp);
        } else if (kind == 6) {
            // Code-page bytes whose text has its frame cut through Chinese or is too short for
            // it, white space beyond ASCII before a link inside, "|", and bytes it refuses.
            static const std::u16string pieces[] = {
                u"A",          u"Z",
                u"AA",         u"ZZ",
                u"[FLASHGET]", u"中",
                u"文",         u"\u3000",
                u"\u00A0",     u" ",
                u"|",          u"€",
                u"http://a/",  u"thunder://QUFodHRwOi8vYS9iWlo="};
            std::u16string inside;
            for (size_t k = rng() % 8; k > 0; --k)
                inside += pieces[rng() % std::size(pieces)];
            std::string payload = cp.toBytes(inside);
            // Puts a stray 0xFF at a random place in a third of the payloads, possibly inside a
            // two-byte character, to try bytes that the code page cannot read as they stand.
            if (rng() % 3 == 0)
                payload.insert(payload.begin() + static_cast<long>(rng() % (payload.size() + 1)),
                               '\xFF');
            const std::string symbols = Base64EncodeBytes(payload);
            link = prefixes[rng() % 8] + std::u16string(symbols.begin(), symbols.end());
        } else {
            link = prefixes[rng() % 8];
            static const std::u16string symbols =
                u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= &|\t\r\n!";
            const size_t length = rng() % 120;
            for (size_t i = 0; i < length; ++i)
                link.push_back(symbols[rng() % symbols.size()]);
        }
        if (rng() % 4 == 0)
            link = u"  " + link + u"\t ";
        const std::string bytes(link.begin(), link.end()); // ASCII throughout
        ASSERT_TRUE(std::all_of(link.begin(), link.end(), [](char16_t c) { return c < 0x80; }));

        // Both variables start with the same value, so comparing them also works when neither
        // function recognises a link.
        LinkFormat recognised = LinkFormat::QQ;
        LinkFormat recognisedBytes = LinkFormat::QQ;
        ASSERT_EQ(RecognizeAsciiLink(bytes, recognisedBytes), RecognizeLink(link, recognised));
        ASSERT_EQ(recognisedBytes, recognised);

        // The address beyond ASCII as text, for callers that want more than its UTF-8.
        std::string ascii = "x";
        std::u16string text = u"old";
        // The results differ in how they come back: an ASCII address is appended to the bytes, so
        // "x" must stay in front, while one beyond ASCII replaces the old text. When the text path
        // is needed the bytes stay untouched, and AppendDecodedAsciiLink must refuse the same
        // links.
        const AsciiLinkAddress where = DecodeAsciiLink(format, bytes, cp, ascii, text);
        std::string out = "x";
        if (!AppendDecodedAsciiLink(format, bytes, cp, out)) {
            ASSERT_EQ(out, "x") << "nothing written when the text path is needed";
            ASSERT_EQ(where, AsciiLinkAddress::TextPath);
            ASSERT_EQ(ascii, "x");
            continue;
        }
        ++taken;
        const std::u16string address = DecodeLink(format, link, cp);
        std::string expected = "x";
        AppendUtf16(address, expected);
        ASSERT_EQ(out, expected);
        if (where == AsciiLinkAddress::Text) {
            ASSERT_EQ(ascii, "x");
            ASSERT_EQ(text, address);
        } else {
            ASSERT_EQ(where, AsciiLinkAddress::Ascii);
            ASSERT_EQ(ascii, expected);
        }
        beyondAscii += where == AsciiLinkAddress::Text;
    }
    // Refused links skip the comparison above, so a byte path that refused everything would pass
    // unnoticed. These two minimums, out of 20,000 rounds, make sure that enough links were really
    // compared.
    EXPECT_GT(beyondAscii, 1000) << "addresses beyond ASCII come as text";
    EXPECT_GT(taken, 12000) << "ASCII links take the byte path";

    // A code page that disagrees with ASCII always leaves the work to the text path.
    const CodePage utf16("UTF-16");
    std::string out;
    EXPECT_FALSE(AppendDecodedAsciiLink(LinkFormat::QQ, "qqdl://aHR0cDovL2EvYg==", utf16, out));
}

TEST(LinkCodecs, AllLinksAtOnceAsOneByOne)
{
    // Bytes made once for the four links must give each link as EncodeLink does: for the
    // table-read code page, the program's UTF-8 and an iconv one, on addresses with Chinese,
    // characters the code page lacks, lone surrogates, language tags and ftp addresses.
    std::mt19937 rng(41);
    for (const char* name : {"CP936", "UTF-8", "GB18030", "BIG5"}) {
        SCOPED_TRACE(name);
        const CodePage cp(name);
        for (int round = 0; round < 400; ++round) {
            std::u16string address = RandomAddress(rng, Cp936(), static_cast<int>(rng() % 4));
            const int odd = static_cast<int>(rng() % 3);
            for (int k = 0; k < odd; ++k) {
                const char16_t units[] = {0xD800, 0xDC00, 0x0E01, 0x20AC, 0xDB40, 0xDC41};
                address.insert(address.begin() + static_cast<long>(rng() % (address.size() + 1)),
                               units[rng() % std::size(units)]);
            }
            const LinkFormat skip = static_cast<LinkFormat>(rng() % 4);
            // In about half of the rounds one format is left out, passed by pointer; null asks for
            // all four.
            const std::array<std::u16string, 4> links =
                EncodeLinks(address, cp, rng() % 2 ? &skip : nullptr);
            for (LinkFormat format :
                 {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile}) {
                // The array is indexed by the enum's own value, so the order of the links depends
                // on the order of LinkFormat.
                const std::u16string& link = links[static_cast<size_t>(format)];
                // An empty link is let through for the format drawn as skipped. For the others it
                // must match EncodeLink, which is also empty when RayFile has no link for the
                // address.
                if (link.empty() && format == skip)
                    continue;
                ASSERT_EQ(link, EncodeLink(format, address, cp));
                // The same link from the address's bytes, as lines of links make them.
                if (!cp.encodesCharacterByCharacter() && !IsAscii(address))
                    continue;
                // The "x" shows that the function appends and leaves the output alone when it
                // returns false. Code pages that do not encode character by character get this
                // check for ASCII addresses only.
                std::string fromBytes = "x";
                const bool http = address.starts_with(u"http://");
                ASSERT_EQ(AppendLinkOfBytes(format, cp.toBytes(address), http, fromBytes),
                          !link.empty());
                ASSERT_EQ(fromBytes, "x" + std::string(link.begin(), link.end()));
            }
        }
    }
}

} // namespace
} // namespace kolvenar
