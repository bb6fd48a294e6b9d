// SPDX-License-Identifier: MIT
#include "core/linkfinder.h"

#include "platform/codepage.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kolvenar {
namespace {

// Runs the link finder over texts with known answers and compares the text, format and unwrapped
// address of each hit, in order of appearance. Small helpers make an expected hit by encoding an
// address in CP936, and Rows gathers short sentences, two fixture files and a generated list of
// 10,000 links. One test takes these rows through FindLinks, RealAddressOf and CountLinks; the
// other drives LinkScanner directly, which reports a repeated link again where FindLinks keeps
// one. Since most expected links come from the encoders, the encoded form itself is pinned down
// just by the rows that spell a link out.
const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

/// A link or address the finder is expected to give, with the real address it stands for.
struct Expected {
    // The hit as the finder must report it. This can differ from the source text: "&amp;amp;" in
    // an address is expected back as "&".
    std::u16string text;
    // Empty for a plain address, which needs no decoding.
    std::optional<LinkFormat> format;
    // Empty when the finder reports a link that cannot be unwrapped.
    std::u16string address;
};

// The text is the encoder's own spelling; a row that writes the scheme in another case must
// replace it through As, which keeps the format and address.
Expected Link(LinkFormat format, std::u16string_view address)
{
    return {EncodeLink(format, address, Cp936()), format, std::u16string(address)};
}
Expected T(std::u16string_view address)
{
    return Link(LinkFormat::Thunder, address);
}
Expected F(std::u16string_view address)
{
    return Link(LinkFormat::FlashGet, address);
}
Expected Q(std::u16string_view address)
{
    return Link(LinkFormat::QQ, address);
}
Expected R(std::u16string_view address)
{
    return Link(LinkFormat::RayFile, address);
}
Expected A(std::u16string_view address)
{
    return {std::u16string(address), std::nullopt, std::u16string(address)};
}
/// The link as written in a text, when it is not the encoder's own spelling.
Expected As(Expected expected, std::u16string text)
{
    expected.text = std::move(text);
    return expected;
}

// Binary mode keeps the CR and LF bytes as they are in the file, since line ends are part of what
// is tested. A file that cannot be opened gives an empty string, which then fails on the number of
// links found.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(KOLVENAR_TEST_DATA) + "/data/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::u16string Utf8(std::string_view bytes)
{
    std::u16string text;
    AppendUtf8(bytes, text);
    return text;
}

struct Row {
    const char* name;
    std::u16string text;
    std::vector<Expected> expected;
};

// Expected hits stand in the order of their first appearance, without repeats.
std::vector<Row> Rows()
{
    // These addresses differ in how their links end, which the rows make use of. The framed
    // Thunder text has 26 bytes and ends with one "=", the QQ one has 22 and ends with two, the
    // FlashGet link ends with "&" and the RayFile link with "/".
    const Expected t1 = T(u"http://a.example/1.zip"), t2 = T(u"http://a.example/2.zip");
    const Expected f1 = F(u"http://a.example/3.zip"), q1 = Q(u"http://a.example/4.zip");
    const Expected r1 = R(u"http://a.example/5.zip");
    // "thunder://" + Base64("AAhttp://a/b.zipZZ"): no pad symbols, so a glued link runs on.
    const Expected unpadded = T(u"http://a/b.zip");
    const Expected chinese = T(u"http://dl.example.cn/电影/无间道.rmvb");
    std::vector<Row> rows = {
        {"empty text", u"", {}},
        {"no link", u"本工具自动监测剪贴板内的下载地址。", {}},
        {"a link in a Chinese sentence", u"下载地址：" + t1.text + u"，请用迅雷下载。", {t1}},
        {"a payload ends at a Chinese character", u"迅雷" + chinese.text + u"迅雷专用", {chinese}},
        {"several on one line",
         t1.text + u" " + f1.text + u"|" + q1.text + u"," + r1.text + u"\t" + t2.text,
         {t1, f1, q1, r1, t2}},
        {"quotes and brackets",
         u"\"" + t1.text + u"\" <" + q1.text + u"> 「" + t2.text + u"」 '" + r1.text +
             u"' “http://a.example/6.zip”",
         {t1, q1, t2, r1, A(u"http://a.example/6.zip")}},
        {"any case of the scheme",
         u"THUNDER://" + t1.text.substr(10) + u" Flashget://" + f1.text.substr(11) + u" QqDl://" +
             q1.text.substr(7) + u" FS2YOU://" + r1.text.substr(9) + u" HTTP://A.EXAMPLE/X",
         {As(t1, u"THUNDER://" + t1.text.substr(10)), As(f1, u"Flashget://" + f1.text.substr(11)),
          As(q1, u"QqDl://" + q1.text.substr(7)), As(r1, u"FS2YOU://" + r1.text.substr(9)),
          A(u"HTTP://A.EXAMPLE/X")}},
        {"CR-only line ends", t1.text + u"\r" + t2.text + u"\r" + f1.text + u"\r", {t1, t2, f1}},
        {"LF and CRLF line ends", t1.text + u"\n" + t2.text + u"\r\n" + q1.text, {t1, t2, q1}},
        {"a link cut by a line break",
         u"thunder://QUFodHRwOi8vYS9i\nLnppcFpa",
         {{u"thunder://QUFodHRwOi8vYS9i", LinkFormat::Thunder, u"http://a"}}},
        {"two pad symbols at most", q1.text + u"=QUJD", {q1}},
        {"site parameters after &",
         t1.text + u"&srcid=119&verno=1 " + f1.text + u"18 " + f1.text + u"amp;cnbeta",
         {t1, f1}},
        {"glued links",
         unpadded.text + t2.text + u"Qqdl://" + q1.text.substr(7),
         {unpadded, t2, As(q1, u"Qqdl://" + q1.text.substr(7))}},
        {"duplicates are kept once",
         t1.text + u" " + t2.text + u" " + t1.text + u" " + q1.text + u" " + t2.text,
         {t1, t2, q1}},
        {"schemes that are no links",
         u"支持 thunder:// 与 flashget:// 协议；sftp://host/x mythunder://" + t1.text.substr(10) +
             u" qqdl://=",
         {}},
        {"a separator another scheme's",
         u"thunder:?/" + t1.text.substr(10) +
             u" magnet:/?xt=1 http:?//a.example/ ed2k:?/|file|a|1|/",
         {}},
        {"real addresses end at Chinese punctuation",
         u"官网 http://example.com/a?x=1&amp;y=2。镜像：https://m.example.com/b.zip, "
         u"ftp://f.example.com/c.iso. （备用：http://b.example.com/d.rar）",
         {A(u"http://example.com/a?x=1&y=2"), A(u"https://m.example.com/b.zip"),
          A(u"ftp://f.example.com/c.iso"), A(u"http://b.example.com/d.rar")}},
        {"brackets that belong to an address",
         u"(见 http://a.example/wiki/Foo_(bar)) [http://a.example/x[1]]",
         {A(u"http://a.example/wiki/Foo_(bar)"), A(u"http://a.example/x[1]")}},
        {"a long run of closing brackets",
         u"http://a.example/x" + std::u16string(1 << 20, u')') + u" http://b.example/(y)",
         {A(u"http://a.example/x"), A(u"http://b.example/(y)")}},
        {"an address holding Chinese",
         u"地址 http://a.example/电影/无间道.rmvb 密码",
         {A(u"http://a.example/电影/无间道.rmvb")}},
        {"ed2k and magnet",
         u"ed2k://|file|无间道.rmvb|1024|0123456789ABCDEF0123456789ABCDEF|h=ABC|/下一个 "
         u"magnet:?xt=urn:btih:abc&amp;dn=x。",
         {A(u"ed2k://|file|无间道.rmvb|1024|0123456789ABCDEF0123456789ABCDEF|h=ABC|/"),
          A(u"magnet:?xt=urn:btih:abc&dn=x")}},
        {"a link that cannot be unwrapped",
         u"thunder://QUFo and http://ok.example",
         {{u"thunder://QUFo", LinkFormat::Thunder, u""}, A(u"http://ok.example")}},
        {"a decoded line break is no address",
         EncodeThunder(u"http://a.example/x\ny", Cp936()),
         {{EncodeThunder(u"http://a.example/x\ny", Cp936()), LinkFormat::Thunder, u""}}},
    };

    // A download page in GBK, read through real iconv: links in attributes, a script's
    // list joined by "###", the same link twice, CRLF line ends.
    auto episode = [](int n) {
        // Gives "01" to "09". The digit is computed from a single character, so the number must
        // stay below 10; the rows use 1 to 5.
        std::u16string number = n < 10 ? u"0" : u"";
        number.push_back(static_cast<char16_t>(u'0' + n));
        return u"http://dl.example.cn/潜伏/潜伏第" + number + u"集.rmvb";
    };
    const Expected e1 = T(episode(1));
    rows.push_back(
        {"GBK download page",
         Cp936().toText(ReadFixture("downloads-gbk.html")),
         {A(u"http://www.example.cn/css/down.css"), e1, T(episode(2)), T(episode(3)), F(episode(1)),
          Q(episode(2)),
          A(u"ed2k://|file|潜伏第01集.rmvb|367001600|5B4C1E6FA0A3B3D2C1E0F9A8B7C6D5E4|/"),
          T(episode(4)), T(episode(5))}});

    // A forum post in UTF-8, as copied from the browser.
    auto part = [](int n) {
        // Takes one digit only, as the character is counted up from "0"; the rows use 1 to 7.
        return u"http://dl.example.com/纪录片/第" + std::u16string(1, char16_t(u'0' + n)) +
               u"集.mkv";
    };
    // Kept in variables because the post writes these two with other capitals: the prefix is
    // respelled and the payload after its 10 characters is reused.
    const Expected p3 = T(part(3)), p4 = T(part(4));
    rows.push_back(
        {"UTF-8 forum post",
         Utf8(ReadFixture("forum-utf8.txt")),
         {T(part(1)),
          T(part(2)),
          As(p3, u"Thunder://" + p3.text.substr(10)),
          As(p4, u"THUNDER://" + p4.text.substr(10)),
          Q(part(5)),
          R(part(6)),
          F(part(7)),
          {u"thunder://QUFodHRwOi8veC/lkajmnbDkvKYgLSDnqLvpppkubXAzWlo=", LinkFormat::Thunder,
           u"http://x/周杰伦 - 稻香.mp3"},
          A(u"https://pan.example.com/s/1AbCdE"),
          A(u"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=%E7%BA%AA%E5%BD%95%"
            u"E7%89%87")}});

    // A long list, with every kind of separator in turn.
    Row many{"10,000 links", u"", {}};
    const std::u16string separators[] = {u"\n", u"\r\n", u"\r", u" ", u"，", u"###"};
    // Formats change every link and separators run through six, so the pairs repeat after 12
    // links. Link 7, for example, has format value 3 and is followed by CRLF. The number in the
    // address makes each one different, so none is dropped as a duplicate.
    for (int i = 0; i < 10000; ++i) {
        const std::u16string address = u"http://a.example/" + Utf8(std::to_string(i)) + u".zip";
        const auto format = static_cast<LinkFormat>(i % 4);
        // Has to come before the next line, which takes the link's text from the back of the list.
        many.expected.push_back(Link(format, address));
        many.text += many.expected.back().text + separators[i % 6];
    }
    rows.push_back(std::move(many));
    return rows;
}

TEST(LinkFinder, FindsEveryLinkOfAText)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const std::vector<FoundLink> found = FindLinks(row.text);
        // Stops the test here when the counts differ, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(found.size(), row.expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].text, row.expected[i].text);
            EXPECT_EQ(found[i].format, row.expected[i].format);
            // Decoding always gets CP936, even for the row read from a UTF-8 file, as the code
            // page is the caller's choice and not part of a hit.
            EXPECT_EQ(RealAddressOf(found[i].text, found[i].format, Cp936()),
                      row.expected[i].address);
        }
        // The count must leave out repeats as FindLinks does: the row with duplicates holds five
        // links and expects 3.
        EXPECT_EQ(CountLinks(row.text), row.expected.size());
    }
}

TEST(LinkFinder, ScannerGivesDuplicatesToo)
{
    const std::u16string link = EncodeQQ(u"http://a.example/1.zip", Cp936());
    const std::u16string text = link + u"\n" + link;
    // The scanner hands out one hit per call and an empty optional at the end of the text. The
    // text is a named variable declared before it, so it outlives the scanner.
    LinkScanner kept(text);
    int count = 0;
    while (std::optional<FoundLinkView> found = kept.next()) {
        EXPECT_EQ(found->text, link);
        ++count;
    }
    EXPECT_EQ(count, 2);
    // The loop has already received the empty result once; asking again must not start over or
    // give another hit.
    EXPECT_FALSE(kept.next());
}

} // namespace
} // namespace kolvenar
