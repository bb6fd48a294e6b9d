// SPDX-License-Identifier: MIT
// What the window wires to the settings file: the 设置 window from the tray and Ctrl+,,
// what it applies reaching the running window, the watch's tick and the window's place
// remembered across two windows on the same file, and the link check after a conversion
// against a server on 127.0.0.1.
#include "form1fixture.h"
#include "scriptedhttpserver.h"

#include "ui/linkchecknote.h"
#include "ui/settingswindow.h"
#include "ui/titlenote.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

namespace kolvenar::testing {
namespace {

// Persistence is judged here by reading the settings file back or by building a second Form1 from
// it. SetUp writes a small starting file but creates no window. loadedOnFile() builds one from the
// `settings` in memory, while restart() first drops the window and parses the file again, so only
// what reached the disk survives it. The tests also expect the running window to change `settings`
// in place. The link check test at the end builds its window with make() instead and judges by the
// requests a scripted server received.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A Form1 on a settings file of the test's own.
class Remembering : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        file = std::filesystem::path(m_dir.filePath(QStringLiteral("kolvenar.conf")).toStdString());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a window is built. The user's comment and the updateHost line are there to be
        // found again unchanged after the window has written its own values.
        std::ofstream(file) << "; mine\n[General]\nupdateHost=127.0.0.1:9\n";
    }
    /// A second start: the window again, with the settings as the file has them now.
    Form1& restart()
    {
        // The old window goes first: whatever it still writes while closing is in the file before
        // the file is read, and no window is alive while `settings` is replaced.
        form.reset();
        std::ostringstream warnings;
        settings = ParseSettings(ReadFile(file), warnings, file);
        return loadedOnFile();
    }
    Form1& loadedOnFile()
    {
        form = std::make_unique<Form1>(
            Form1Services{messages, clipboard, urlOpener, tray, settings, codePage,
                          [] { return std::make_unique<IdleHttpClient>(); }, [this] { ++quits; },
                          hook, sendToAria2, file});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a reference.
        EXPECT_TRUE(form->load());
        return *form;
    }

    // Deletes its folder with the fixture. GoogleTest builds a new fixture for each test, so no
    // settings pass from one test to the next.
    QTemporaryDir m_dir;
    std::filesystem::path file;
};

TEST_F(Remembering, TheSettingsWindowOpensFromTheTrayAndCtrlCommaOneAtATime)
{
    loadedOnFile();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<QAction>("traySettings")->trigger();
    // Searches again at each call, because a pointer kept from before close() would dangle once
    // the window is deleted.
    auto windows = [this] { return form->findChildren<SettingsWindow*>(); };
    ASSERT_EQ(windows().size(), 1);
    EXPECT_TRUE(windows()[0]->isVisible());
    windows()[0]->close();
    // The closed window is deleted through a posted event. Without delivering that event here,
    // findChildren() would still count the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows().isEmpty());

    // Qt matches a shortcut only in the active window, so the form is activated before the key is
    // sent.
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_EQ(windows().size(), 1);
    child<QAction>("traySettings")->trigger();
    EXPECT_EQ(windows().size(), 1) << "a second window opened";
}

TEST_F(Remembering, WhatTheSettingsWindowAppliesReachesTheRunningWindow)
{
    loadedOnFile();
    child<QAction>("traySettings")->trigger();
    SettingsWindow* window = form->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    // This applier does nothing and returns an empty string, which apply() takes as success. It
    // has to be in place before apply() runs.
    window->setAutostartApplier([](bool) { return QString(); });
    window->findChild<QLineEdit*>(QStringLiteral("aria2Rpc"))
        ->setText(QStringLiteral("http://127.0.0.1:9/jsonrpc"));
    window->findChild<QCheckBox*>(QStringLiteral("watchClipboard"))->setChecked(false);
    window->findChild<QCheckBox*>(QStringLiteral("checkLinks"))->setChecked(true);
    ASSERT_TRUE(window->apply());
    EXPECT_EQ(settings.aria2Rpc, "http://127.0.0.1:9/jsonrpc");
    EXPECT_TRUE(settings.checkLinks);
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked()) << "the tick follows the window";
    // The menu is never popped up in this test, so its signal is emitted by hand before the item's
    // visibility is read.
    emit child<QMenu>("f00")->aboutToShow();
    EXPECT_TRUE(child<QAction>("trayAria2")->isVisible()) << "aria2 is set up now";
    const std::string text = ReadFile(file);
    // The starting text has to stay byte for byte at the front, so new values may only come after
    // it.
    EXPECT_TRUE(text.starts_with("; mine\n[General]\nupdateHost=127.0.0.1:9\n")) << text;
}

TEST_F(Remembering, TheTickAsTheUserLeftItIsTheNextStartsTick)
{
    loadedOnFile();
    EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked()) << "ticked by default";
    child<QCheckBox>("Check1")->click();
    // The file is read right after the click with no event loop in between, so the tick has to be
    // written during the click itself.
    EXPECT_NE(ReadFile(file).find("watchClipboard=false"), std::string::npos) << ReadFile(file);
    restart();
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
    child<QAction>("trayWatch")->trigger(); // the tray's item is the same switch
    restart();
    EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
}

TEST_F(Remembering, ThePlaceIsRestoredOnlyWhileAScreenShowsIt)
{
    loadedOnFile();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->move(57, 41);
    QCoreApplication::processEvents();
    // The place is read back and not assumed, since the platform may put the window elsewhere than
    // asked. If it obeys, the line looked for is windowPosition=57,41.
    const QPoint place = form->pos();
    const std::string line =
        "windowPosition=" + std::to_string(place.x()) + ',' + std::to_string(place.y());
    // Written once the window has stood still for a moment...
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(file).find(line) != std::string::npos, 10000);
    restart();
    EXPECT_EQ(form->pos(), place);
    // ...or at exit at the latest.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The shift makes the second place differ from the saved one, for example 87,61 after 57,41,
    // so the old line cannot satisfy the check below.
    form->move(place + QPoint(30, 20));
    QCoreApplication::processEvents();
    const QPoint later = form->pos();
    // No waiting follows, so the place has to be in the file by the time trigger() returns.
    child<QAction>("f02")->trigger();
    EXPECT_NE(ReadFile(file).find("windowPosition=" + std::to_string(later.x()) + ',' +
                                  std::to_string(later.y())),
              std::string::npos)
        << ReadFile(file);
    restart();
    EXPECT_EQ(form->pos(), later);

    // A place no screen shows (a screen that was unplugged) is not taken.
    std::ofstream(file, std::ios::app) << "windowPosition=40000,30000\n";
    restart();
    // Only the unreachable place is ruled out; where the window lands instead is left open.
    EXPECT_NE(form->pos(), QPoint(40000, 30000));
}

/// A thunder link of `address`.
QString ThunderOf(const std::string& address)
{
    return QStringLiteral("thunder://") +
           QString::fromLatin1(QByteArray(("AA" + address + "ZZ").c_str()).toBase64());
}

TEST_F(Remembering, WithCheckLinksTheConvertedAddressIsCheckedAndOtherwiseNotAsked)
{
    // Every request gets status 200 and a body of 1536 bytes. 1536 / 1024 = 1.5, hence the "1.5
    // KB" expected in the note.
    test::ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<test::ServerStep>{
            {test::ScriptedHttpServer::answer(200, std::string(1536, 'x'))}};
    });
    realSession = true;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "checkLinks=true" : "checkLinks=false");
        settings.checkLinks = on;
        make();
        ASSERT_TRUE(form->load());
        auto* check = form->findChild<ConvertedLinkCheck*>();
        ASSERT_NE(check, nullptr);
        // The spy is connected before tick() starts the check, so a quick answer cannot be missed.
        QSignalSpy shown(check, &ConvertedLinkCheck::shown);
        const std::string address = "http://" + server.hostPort() + (on ? "/on.zip" : "/off.zip");
        clipboard.setText(ThunderOf(address));
        form->tick();
        EXPECT_EQ(text(1).toStdString(), address);
        if (on) {
            ASSERT_TRUE(shown.wait(20000));
            EXPECT_EQ(shown[0][0].toString(), QStringLiteral("链接可下载，大小 1.5 KB"));
            EXPECT_EQ(child<TitleNote>("titleNote")->shownText(), shown[0][0].toString());
        } else {
            // That nothing happens can only be shown by waiting a while. The request count after
            // the loop also catches a request that came later than this.
            QTest::qWait(300);
            EXPECT_TRUE(shown.isEmpty());
        }
        form.reset();
    }
    // Both rounds share one server, so a single request means the round with the check off sent
    // none. It is a HEAD: the file itself is not downloaded.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].starts_with("HEAD /on.zip ")) << server.requests()[0];
}

} // namespace
} // namespace kolvenar::testing
