// SPDX-License-Identifier: MIT
#include "aria2process.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "ui/settingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace kolvenar {
namespace {

namespace fs = std::filesystem;

// The rule tests call free functions directly, and the window tests work a SettingsWindow through
// its child widgets, found by object name, and then call apply() or testConnection(). Results are
// judged by the file in a folder of the test's own, by the status label and by the `applied`
// signal. The order matters: put() writes the file, load() parses it, and the window starts from
// the Settings it is handed. apply() then has to add to the file as it stands and leave alone what
// it did not change.
TEST(SettingsWindowRules, ClearTextWarningForRemotePlainAddresses)
{
    struct Row {
        const char* url;
        bool warns;
    };
    const Row rows[] = {
        {"", false},
        {"http://127.0.0.1:6800/jsonrpc", false},
        {"http://127.8.9.10:6800/jsonrpc", false},
        {"http://localhost:6800/jsonrpc", false},
        {"http://LOCALHOST/jsonrpc", false},
        {"http://[::1]:6800/jsonrpc", false},
        {"https://nas.example:6800/jsonrpc", false},
        {"http://192.168.1.5:6800/jsonrpc", true},
        {"http://nas.example:6800/jsonrpc", true},
        {"http://127.0.0.1.example/jsonrpc", true},
        {"http://user:pw@10.0.0.1/jsonrpc", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(SecretTravelsInClear(QString::fromLatin1(row.url)), row.warns);
    }
}

TEST(SettingsWindowRules, CodePagesAreAsciiCompatibleCp936First)
{
    const QStringList pages = OfferedCodePages(QStringLiteral("CP936"));
    // Stops here on an empty list, because front() below would be undefined on it.
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.front(), QStringLiteral("CP936"));
    EXPECT_TRUE(pages.contains(QStringLiteral("UTF-8")));
    EXPECT_TRUE(pages.contains(QStringLiteral("GB18030")));
    // UTF-16 stores each ASCII character in two bytes, one of them zero, so it is not ASCII
    // compatible.
    EXPECT_FALSE(pages.contains(QStringLiteral("UTF-16")));
    // A setting of the user's own stays choosable.
    EXPECT_EQ(OfferedCodePages(QStringLiteral("ISO-8859-7")).back(), QStringLiteral("ISO-8859-7"));
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        m_dir = fs::temp_directory_path() /
                ("kolvenar-settingswindow-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left. A folder that
        // does not exist is no error here.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "kolvenar.conf";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void put(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }
    // A missing file reads as an empty string, the same as an empty file; tests that care about
    // the difference ask fs::exists().
    std::string read() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Warnings are dropped, so a file with a broken line still gives a Settings to open the window
    // with.
    Settings load() const
    {
        std::ostringstream warnings;
        return ParseSettings(read(), warnings);
    }
    template <typename T> static T* child(SettingsWindow& window, const char* name)
    {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    fs::path m_dir;
    fs::path m_file;
};

TEST_F(SettingsWindowTest, EachFieldRoundTripsThroughTheFile)
{
    // The comment and the key myTool are the user's own; both have to come through apply()
    // unchanged.
    const std::string mine = "; my own notes\n[General]\nupdateHost=127.0.0.1:9\nmyTool=1\n";
    put(mine);
    // Declared outside the block because it is read after the window that fills it is gone.
    std::vector<bool> autostartCalls;
    {
        SettingsWindow window(m_file, load(), nullptr);
        window.setAutostartApplier([&](bool on) {
            autostartCalls.push_back(on);
            return QString();
        });
        // A child's isVisible() is true only while its window is shown, so the warning label could
        // not be checked without this.
        window.show();
        QSignalSpy applied(&window, &SettingsWindow::applied);
        child<QLineEdit>(window, "aria2Rpc")
            ->setText(QStringLiteral("http://192.168.1.5:6800/jsonrpc"));
        EXPECT_TRUE(child<QLabel>(window, "clearTextWarning")->isVisible());
        // Holds both ; and #, which may begin a comment in settings files. A secret cut at either
        // one would fail the comparison after reloading.
        child<QLineEdit>(window, "aria2Secret")->setText(QStringLiteral("pa;ss#word"));
        EXPECT_EQ(child<QLineEdit>(window, "aria2Secret")->echoMode(), QLineEdit::Password);
        QComboBox* codePage = child<QComboBox>(window, "codePage");
        codePage->setCurrentIndex(codePage->findText(QStringLiteral("GB18030")));
        QComboBox* language = child<QComboBox>(window, "language");
        EXPECT_EQ(language->currentIndex(), 0) << "following the locale";
        // Chosen by the stored locale code and not by the displayed name; the reopened window
        // below shows the same entry as 繁體中文.
        language->setCurrentIndex(language->findData(QStringLiteral("zh_TW")));
        for (const char* name : {"startupChecks", "watchClipboard", "notifications"})
            child<QCheckBox>(window, name)->setChecked(false);
        for (const char* name : {"startMinimized", "autostart", "checkLinks"})
            child<QCheckBox>(window, name)->setChecked(true);
        ASSERT_TRUE(window.apply()) << child<QLabel>(window, "status")->text().toStdString();
        EXPECT_EQ(applied.size(), 1);
    }
    // One call, with true: the applier is run once for one apply().
    EXPECT_EQ(autostartCalls, std::vector<bool>{true});
    const std::string text = read();
    EXPECT_TRUE(text.starts_with(mine)) << text;
    const Settings saved = load();
    EXPECT_EQ(saved.aria2Rpc, "http://192.168.1.5:6800/jsonrpc");
    EXPECT_EQ(saved.aria2Secret, "pa;ss#word");
    EXPECT_EQ(saved.codePage, "GB18030");
    EXPECT_EQ(saved.language, "zh_TW");
    EXPECT_FALSE(saved.startupChecks);
    EXPECT_FALSE(saved.watchClipboard);
    EXPECT_FALSE(saved.notifications);
    EXPECT_TRUE(saved.startMinimized);
    EXPECT_TRUE(saved.autostart);
    EXPECT_TRUE(saved.checkLinks);
    EXPECT_EQ(saved.updateHost, "127.0.0.1:9");

    // Opened again, it shows what the file holds, and applying unchanged writes nothing.
    SettingsWindow again(m_file, saved, nullptr);
    EXPECT_EQ(child<QLineEdit>(again, "aria2Rpc")->text(),
              QStringLiteral("http://192.168.1.5:6800/jsonrpc"));
    EXPECT_EQ(child<QLineEdit>(again, "aria2Secret")->text(), QStringLiteral("pa;ss#word"));
    EXPECT_EQ(child<QComboBox>(again, "codePage")->currentText(), QStringLiteral("GB18030"));
    EXPECT_EQ(child<QComboBox>(again, "language")->currentText(), QStringLiteral("繁體中文"));
    EXPECT_FALSE(child<QCheckBox>(again, "startupChecks")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(again, "autostart")->isChecked());
    // With the file gone, any write by apply() would create it again. Comparing contents could not
    // tell a rewrite of the same text from no write.
    fs::remove(m_file);
    EXPECT_TRUE(again.apply());
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SettingsWindowTest, AFileItCannotParseIsLeftAndTheWindowSaysSo)
{
    // The second line has no equals sign, and the status text has to name that line by its number.
    const std::string bad = "[General]\nthis line has no equals sign\n";
    put(bad);
    SettingsWindow window(m_file, load(), nullptr);
    QSignalSpy applied(&window, &SettingsWindow::applied);
    // Something has to change first, since applying unchanged values writes nothing and would not
    // run into the broken line.
    child<QCheckBox>(window, "notifications")->setChecked(false);
    EXPECT_FALSE(window.apply());
    // No signal may go out for values that were not saved, or its receivers would use settings the
    // file does not hold.
    EXPECT_EQ(applied.size(), 0);
    EXPECT_TRUE(child<QLabel>(window, "status")->text().contains(QStringLiteral("第 2 行")));
    EXPECT_EQ(read(), bad);
}

TEST_F(SettingsWindowTest, TestConnectionAgainstARealAria2)
{
    test::Aria2Process aria2{"window-secret"};
    ASSERT_TRUE(aria2.running()) << aria2.problem();
    // Created before the window, which gets only a raw pointer, so the session is destroyed after
    // it.
    std::unique_ptr<net::HttpClient> http = net::OpenHttpSession(net::kProgramUserAgent);
    ASSERT_TRUE(http);
    SettingsWindow window(m_file, Settings{}, http.get());
    QLineEdit* rpc = child<QLineEdit>(window, "aria2Rpc");
    QLineEdit* secret = child<QLineEdit>(window, "aria2Secret");
    rpc->setText(QString::fromStdString(aria2.rpcUrl()));
    // This window is never shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the label would show if the window did.
    EXPECT_FALSE(child<QLabel>(window, "clearTextWarning")->isVisibleTo(&window));

    secret->setText(QString::fromStdString(aria2.secret()));
    // The fields are not applied first, so the test has to use what is typed in them now. Only the
    // start of the answer is compared, which lets any aria2 1.x pass.
    EXPECT_TRUE(window.testConnection().startsWith(QStringLiteral("连接成功：aria2 1.")))
        << window.testConnection().toStdString();
    secret->setText(QStringLiteral("wrong"));
    EXPECT_TRUE(window.testConnection().startsWith(QStringLiteral("密钥不对")));
    // An empty secret gets a different message from a wrong one, so the user can tell which it is.
    secret->clear();
    EXPECT_TRUE(window.testConnection().startsWith(QStringLiteral("aria2 需要密钥但未设置")));
    aria2.stop();
    // The right secret is put back so that only the stopped server can explain the failure.
    secret->setText(QString::fromStdString(aria2.secret()));
    EXPECT_TRUE(window.testConnection().startsWith(QStringLiteral("无法连接 aria2")));
    // Testing wrote nothing.
    EXPECT_FALSE(fs::exists(m_file));
}

} // namespace
} // namespace kolvenar
