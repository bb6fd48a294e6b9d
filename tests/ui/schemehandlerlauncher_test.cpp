// SPDX-License-Identifier: MIT
// The hand-off through GIO, on a desktop of the test's own with no desktop environment:
// every button reaches the handler registered for its scheme with its text byte for
// byte, "fs2you" (a digit in the scheme) included; a scheme nobody handles starts nothing,
// and a link whose handler is Kolvenar itself is not handed back.
#include "form1fixture.h"
#include "schemehandlers.h"

#include "platform/qt/schemehandlerlauncher.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

class SchemeHandlerLaunch : public Form1Fixture {
protected:
    /// The window with the real launcher, loaded and shown, monitoring off.
    void showWindow()
    {
        make(&launcher);
        ASSERT_TRUE(form->load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        child<QCheckBox>("Check1")->setChecked(false);
    }

    void click(int button)
    {
        QTest::mouseClick(child(u"Command"_s + QString::number(button)), Qt::LeftButton);
    }

    FakeSchemeHandlers desktop; // before the launcher: GIO reads the folders once
    SchemeHandlerLauncher launcher{u"/usr/bin/kolvenar"_s};
};

TEST_F(SchemeHandlerLaunch, EveryButtonReachesItsHandlerWithTheExactText)
{
    const QString schemes[] = {u"http"_s, u"thunder"_s, u"flashget"_s, u"qqdl"_s, u"fs2you"_s};
    for (const QString& scheme : schemes)
        desktop.add(scheme, u"fake-"_s + scheme + u".desktop"_s, scheme);
    showWindow();
    // Chinese, a space, a query and an escape: the address as the user has it.
    box(1)->setText(u"http://127.0.0.1:9/下载/a b.rar?x=1&y=%41"_s);
    form->tick();
    for (int button = 1; button <= 5; ++button) {
        SCOPED_TRACE(schemes[button - 1].toStdString());
        const QString text = this->text(button);
        ASSERT_TRUE(text.startsWith(schemes[button - 1] + u"://"_s)) << text.toStdString();
        click(button);
        // The real address leaves in the UTF-8 bytes the user typed it in, percent-encoded.
        const QString handed =
            button == 1 ? u"http://127.0.0.1:9/%E4%B8%8B%E8%BD%BD/a b.rar?x=1&y=%41"_s : text;
        EXPECT_EQ(desktop.nextCall(),
                  "2\n" + schemes[button - 1].toUtf8() + '\n' + handed.toUtf8());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SchemeHandlerLaunch, NoHandlerStartsNothingNotEvenTheBrowser)
{
    // A browser for the web and for files, but nothing for the download managers.
    desktop.add(u"http"_s, u"browser.desktop"_s, u"browser"_s);
    desktop.add(u"https"_s, u"browser.desktop"_s, u"browser"_s);
    desktop.add(u"qqdl"_s, u"whirlwind.desktop"_s, u"whirlwind"_s);
    showWindow();
    box(1)->setText(u"http://127.0.0.1:9/a.rar"_s);
    form->tick();
    for (int button : {2, 3, 5, 4}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(launcher.handlerFor(text(button)),
                  button == 4 ? SchemeHandler::Other : SchemeHandler::None);
        click(button);
    }
    // The one handled link comes through, alone: the three before it started nothing.
    EXPECT_EQ(desktop.nextCall(), "2\nwhirlwind\n" + text(4).toUtf8());
    for (const QString& nothing : {u""_s, u"not a link"_s, u"/etc/passwd"_s}) {
        EXPECT_EQ(launcher.handlerFor(nothing), SchemeHandler::None);
        launcher.open(nothing);
    }
    launcher.open(text(4));
    EXPECT_EQ(desktop.nextCall(), "2\nwhirlwind\n" + text(4).toUtf8());
}

TEST_F(SchemeHandlerLaunch, KolvenarAsTheHandlerIsNotHandedItsOwnLink)
{
    desktop.add(u"thunder"_s, u"io.github.kolvenar.Kolvenar.desktop"_s, u"kolvenar"_s);
    desktop.add(u"flashget"_s, u"flashget.desktop"_s, u"flashget"_s);
    showWindow();
    box(1)->setText(u"http://127.0.0.1:9/a.rar"_s);
    form->tick();
    EXPECT_EQ(launcher.handlerFor(text(2)), SchemeHandler::Kolvenar);
    click(2);
    click(3);
    EXPECT_EQ(desktop.nextCall(), "2\nflashget\n" + text(3).toUtf8());
}

TEST_F(SchemeHandlerLaunch, TextsThatAShellWouldRunArriveAsText)
{
    desktop.add(u"thunder"_s, u"fake-thunder.desktop"_s, u"thunder"_s);
    const QString marker = desktop.path(u"shell-ran"_s);
    const QString texts[] = {
        u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s,
        u"thunder://$(touch "_s + marker + u")"_s,
        u"thunder://a;touch "_s + marker + u";'\"`x`"_s,
        u"Thunder://%20 \"quoted\" %u %f"_s,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        launcher.open(text);
        EXPECT_EQ(desktop.nextCall(), "2\nthunder\n" + text.toUtf8());
    }
    EXPECT_FALSE(QFile::exists(marker)) << "nothing went through a shell";
}

} // namespace
} // namespace kolvenar::testing
