// SPDX-License-Identifier: MIT
#include "platform/catalogue.h"
#include "platform/catalogues.h"
#include "platform/language.h"
#include "text/translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kolvenar {
namespace {

namespace fs = std::filesystem;
using L = UiLanguage;

// ChooseLanguage takes the setting and the locale variables as plain arguments, so these cases run
// without touching the process environment. An empty string stands for a variable that is not set.
TEST(ChooseLanguage, SettingThenTheLocaleVariablesInGettextOrder)
{
    // The five strings after the name follow ChooseLanguage's parameter order. They all have the
    // same type, so the compiler would not notice two swapped columns.
    struct Row {
        const char* name;
        const char* setting;
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        UiLanguage chosen;
    };
    // A row that tests precedence gives the losing source a different language, so a wrong order
    // shows up in the result. For "::zh_HK:en" the two empty entries are skipped and zh_HK
    // decides. ":::" has no entry left, so the choice falls through to LANG and en_US gives
    // English.
    const Row rows[] = {
        {"no locale at all", "", "", "", "", "", L::SimplifiedChinese},
        {"C", "", "", "", "", "C", L::SimplifiedChinese},
        {"C.UTF-8", "", "", "", "", "C.UTF-8", L::SimplifiedChinese},
        {"POSIX", "", "", "", "", "POSIX", L::SimplifiedChinese},
        {"zh_CN", "", "", "", "", "zh_CN.UTF-8", L::SimplifiedChinese},
        {"zh_SG", "", "", "", "", "zh_SG.GBK", L::SimplifiedChinese},
        {"plain zh", "", "", "", "", "zh", L::SimplifiedChinese},
        {"zh_TW", "", "", "", "", "zh_TW.UTF-8", L::TraditionalChinese},
        {"zh_HK", "", "", "", "", "zh_HK.UTF-8", L::TraditionalChinese},
        {"zh_MO", "", "", "", "", "zh_MO", L::TraditionalChinese},
        {"zh_Hant", "", "", "", "", "zh_Hant", L::TraditionalChinese},
        {"zh-Hant-TW", "", "", "", "", "zh-Hant-TW", L::TraditionalChinese},
        {"zh_TW with modifier", "", "", "", "", "zh_TW@euro", L::TraditionalChinese},
        {"English", "", "", "", "", "en_US.UTF-8", L::English},
        {"German", "", "", "", "", "de_DE.UTF-8", L::English},
        {"Japanese", "", "", "", "", "ja_JP.UTF-8", L::English},
        {"zhx is not zh", "", "", "", "", "zhx_TW", L::English},
        {"LC_MESSAGES over LANG", "", "", "", "en_GB.UTF-8", "zh_CN.UTF-8", L::English},
        {"LC_ALL over LC_MESSAGES", "", "", "zh_TW.UTF-8", "en_GB.UTF-8", "",
         L::TraditionalChinese},
        {"LANGUAGE over LC_ALL", "", "en", "zh_CN.UTF-8", "", "", L::English},
        {"LANGUAGE's first entry", "", "zh_TW:en", "", "", "en_US.UTF-8", L::TraditionalChinese},
        {"LANGUAGE's first non-empty entry", "", "::zh_HK:en", "", "", "", L::TraditionalChinese},
        {"LANGUAGE of colons only", "", ":::", "", "", "en_US.UTF-8", L::English},
        {"C in LC_ALL hides LANG", "", "", "C", "", "en_US.UTF-8", L::SimplifiedChinese},
        {"setting wins", "zh_TW", "en", "en_US.UTF-8", "", "en_US.UTF-8", L::TraditionalChinese},
        {"setting en", "en", "", "", "", "zh_CN.UTF-8", L::English},
        {"setting zh_CN", "zh_CN", "", "", "", "zh_TW.UTF-8", L::SimplifiedChinese},
        {"unknown setting ignored", "fr", "", "", "", "zh_TW.UTF-8", L::TraditionalChinese},
        {"setting is exact", "zh_tw", "", "", "", "", L::SimplifiedChinese},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure message, since every row fails on the same source line.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseLanguage(row.setting, row.language, row.lcAll, row.lcMessages, row.lang),
                  row.chosen);
    }
    EXPECT_EQ(LanguageTag(L::SimplifiedChinese), "zh_CN");
    EXPECT_EQ(LanguageTag(L::TraditionalChinese), "zh_TW");
    EXPECT_EQ(LanguageTag(L::English), "en");
    // No language means the choice passes on to the locale. A setting has to be an exact tag, so
    // "en_US" is refused here although the same text in LANG selects English.
    EXPECT_FALSE(LanguageOfSetting(""));
    EXPECT_FALSE(LanguageOfSetting("en_US"));
}

TEST(Fill, PlacesValuesWhereTheTranslationPutsThem)
{
    EXPECT_EQ(Fill("第 %1 行：%2 为空", {"3", "codePage"}), "第 3 行：codePage 为空");
    EXPECT_EQ(Fill("%2 then %1", {"a", "b"}), "b then a");
    // Values count from 1 and "%%" gives one percent sign. With the single value "x", %1 is
    // replaced, while %3 has no value and stays as written.
    EXPECT_EQ(Fill("100%% %1 %3", {"x"}), "100% x %3");
    EXPECT_EQ(Fill("ends with %", {}), "ends with %");
    EXPECT_EQ(Fill(u"剪贴板中有 %1 个链接", {u"12"}), u"剪贴板中有 12 个链接");
}

/// A folder of catalogues compiled by msgfmt from .po texts the test writes.
class CatalogueFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    // Removing the folder first clears what an aborted run with the same id may have left.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kolvenar-language-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The installed lookup is shared by the whole process, so it is taken out here to keep it
        // from reaching later tests.
        InstallTextLookup(nullptr);
        fs::remove_all(m_dir);
    }

    /// Compiles `entries` (msgid, msgstr pairs in .po syntax) into <dir>/<tag>/LC_MESSAGES.
    fs::path compile(const std::string& tag, const std::string& entries, const char* options = "")
    {
        const fs::path folder = m_dir / tag / "LC_MESSAGES";
        fs::create_directories(folder);
        const fs::path po = m_dir / (tag + ".po");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before msgfmt reads it. The entry with the empty msgid is the .po header and
        // declares the charset of the Chinese texts.
        std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          << entries;
        const fs::path mo = folder / "kolvenar.mo";
        const std::string command =
            std::string(KOLVENAR_MSGFMT) + " " + options + " -o " + mo.string() + " " + po.string();
        // An ASSERT cannot be used in a function that returns a value. A failed compile is
        // recorded and the path is returned all the same.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return mo;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    fs::path m_dir;
};

// "\\n" reaches the .po file as the escape \n, which msgfmt turns into a real newline. Six of the
// entries are translated, so together with the header the compiled file holds seven strings.
constexpr const char* kEntries = "msgid \"下载\"\nmsgstr \"Download\"\n\n"
                                 "msgid \"第 %1 行\"\nmsgstr \"line %1\"\n\n"
                                 "msgid \"复制\"\nmsgstr \"\"\n\n"
                                 "msgid \"一行\\n两行\"\nmsgstr \"one\\ntwo\"\n\n"
                                 "msgid \"链接\"\nmsgid_plural \"链接们\"\n"
                                 "msgstr[0] \"link\"\nmsgstr[1] \"links\"\n\n"
                                 "msgid \"a\"\nmsgstr \"A\"\n\n"
                                 "msgid \"z\"\nmsgstr \"Z\"\n\n";

TEST_F(CatalogueFiles, ReadsWhatMsgfmtWrites)
{
    // Find has to give the same answers for the default layout, for swapped byte order and for a
    // file without a hash table.
    for (const char* options : {"", "--endianness=big", "--no-hash"}) {
        SCOPED_TRACE(options);
        const std::optional<Catalogue> catalogue =
            Catalogue::Load(compile("en", kEntries, options));
        ASSERT_TRUE(catalogue);
        EXPECT_STREQ(catalogue->Find("下载"), "Download");
        EXPECT_STREQ(catalogue->Find("第 %1 行"), "line %1");
        EXPECT_STREQ(catalogue->Find("一行\n两行"), "one\ntwo");
        // The .mo file stores both forms in one string with a NUL between them, so the lookup goes
        // by the singular msgid and the result ends after "link".
        EXPECT_STREQ(catalogue->Find("链接"), "link"); // a plural entry by its first form
        EXPECT_STREQ(catalogue->Find("a"), "A");
        EXPECT_STREQ(catalogue->Find("z"), "Z");
        EXPECT_EQ(catalogue->Find("复制"), nullptr); // untranslated: msgfmt leaves it out
        // A msgid has to match in full: neither a prefix of one nor one with a trailing space is
        // found.
        EXPECT_EQ(catalogue->Find("下"), nullptr);
        EXPECT_EQ(catalogue->Find("下载 "), nullptr);
        EXPECT_EQ(catalogue->Find(""), nullptr); // the header is no message
    }
}

TEST_F(CatalogueFiles, ABrokenFileIsNoCatalogue)
{
    const std::string good = Read(compile("en", kEntries));
    // Shows that the undamaged bytes load, so the refusals below come from the damage.
    ASSERT_TRUE(Catalogue::Read(good));
    EXPECT_FALSE(Catalogue::Load(m_dir / "missing.mo"));
    EXPECT_FALSE(Catalogue::Load(m_dir)); // a folder
    EXPECT_FALSE(Catalogue::Read(""));
    // One byte short of the 28-byte .mo header.
    EXPECT_FALSE(Catalogue::Read(good.substr(0, 27)));
    std::string wrongMagic = good;
    wrongMagic[0] = 'x';
    EXPECT_FALSE(Catalogue::Read(wrongMagic));
    // Every cut of the file: either refused or sound, never a read past its end (ASan).
    for (std::size_t size = 0; size < good.size(); ++size) {
        // The shortened string is gone before Find runs, so the catalogue must hold its own bytes.
        if (std::optional<Catalogue> cut = Catalogue::Read(good.substr(0, size)))
            (void)cut->Find("下载");
    }
    // Table offsets and string lengths pointing anywhere.
    for (std::size_t at = 8; at < 28; ++at) {
        // Bytes 8 to 27 are the header fields after magic and revision: the string count, the
        // table offsets and the hash table's size and offset. 0xff in a low byte turns the count 7
        // into 255, and in a high byte it gives a value above four billion.
        std::string bent = good;
        bent[at + 3 < bent.size() ? at : 8] = static_cast<char>(0xff);
        if (std::optional<Catalogue> read = Catalogue::Read(bent))
            (void)read->Find("z");
    }
    // The string tables follow the header with 8 bytes per string, a length and an offset. Seven
    // strings in two tables take 112 bytes, so the 128 covered here include both.
    for (std::size_t at = 28; at < std::min<std::size_t>(good.size(), 28 + 16 * 8); ++at) {
        std::string bent = good;
        bent[at] = static_cast<char>(bent[at] ^ 0x7f);
        if (std::optional<Catalogue> read = Catalogue::Read(bent)) {
            (void)read->Find("下载");
            (void)read->Find("z");
        }
    }
}

TEST_F(CatalogueFiles, TrFallsBackToTheMsgidWithoutACatalogue)
{
    compile("en", kEntries);
    fs::create_directories(m_dir / "zh_TW" / "LC_MESSAGES");
    std::ofstream(m_dir / "zh_TW" / "LC_MESSAGES" / "kolvenar.mo") << "not a catalogue";

    // Folders are tried in order: the first does not exist, so the catalogue comes from the
    // second.
    EXPECT_TRUE(InstallLanguage(UiLanguage::English, {m_dir / "none", m_dir}));
    EXPECT_EQ(CurrentLanguage(), UiLanguage::English);
    EXPECT_STREQ(KTR("下载"), "Download");
    EXPECT_EQ(KTR(u"下载"), u"Download");
    EXPECT_EQ(Tr(std::string_view("第 %1 行")), "line %1");
    EXPECT_STREQ(KTR("复制"), "复制");
    EXPECT_EQ(KTR(u"未知"), u"未知");
    // Held across the next install to check that text already handed out outlives a change of
    // language.
    const char* kept = KTR("下载");

    // A corrupt catalogue: the Simplified texts, no crash; the earlier text stays valid.
    EXPECT_FALSE(InstallLanguage(UiLanguage::TraditionalChinese, {m_dir}));
    // A failed install does not keep the previous language: English is dropped too.
    EXPECT_EQ(CurrentLanguage(), UiLanguage::SimplifiedChinese);
    EXPECT_STREQ(KTR("下载"), "下载");
    EXPECT_STREQ(kept, "Download");

    EXPECT_FALSE(InstallLanguage(UiLanguage::English, {m_dir / "none"}));
    EXPECT_STREQ(KTR("下载"), "下载");
    // Succeeds without a zh_CN catalogue in the folder, because the msgids are already the
    // Simplified texts.
    EXPECT_TRUE(InstallLanguage(UiLanguage::SimplifiedChinese, {m_dir}));
    EXPECT_STREQ(KTR("下载"), "下载");
}

TEST(CatalogueFolders, TheEnvironmentNamesTheOnlyFolder)
{
    ::setenv("KOLVENAR_LOCALEDIR", "/tmp/some/locale", 1);
    EXPECT_EQ(CatalogueFolders(), std::vector<fs::path>{"/tmp/some/locale"});
    ::unsetenv("KOLVENAR_LOCALEDIR");
    // The variable has to be read on each call, or this one would still return the folder set
    // above.
    const std::vector<fs::path> folders = CatalogueFolders();
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), fs::path(KOLVENAR_INSTALL_LOCALEDIR));
}

} // namespace
} // namespace kolvenar
