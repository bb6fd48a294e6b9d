// SPDX-License-Identifier: MIT
#include "form1fixture.h"
#include "ui/titlenote.h"
#include "ui/uistyle.h"
#include "windowcontrols.h"

#include <QLabel>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace kolvenar::testing {
namespace {

// Clicks the window's title note and lets its time run out, to check what it shows and when it
// reports a click. A text given to showTransient goes away by itself and ignores clicks; one given
// to setClickableText stays, is underlined and comes back once a transient covering it has ended.
// note() dereferences the fixture's form, so each test calls shown() before it asks for the note.
class TitleNoteTest : public Form1Fixture {
protected:
    TitleNote* note() { return TitleNoteOf(*form); }
    void click() { QTest::mouseClick(note(), Qt::LeftButton, {}, note()->rect().center()); }
};

TEST_F(TitleNoteTest, StandsInTheTitleAreaClearOfItsControls)
{
    shown();
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note(), child<TitleNote>(QStringLiteral("titleNote")));
    EXPECT_FALSE(note()->isVisible()) << "nothing to show at start";
    const QRect place = note()->geometry();
    EXPECT_TRUE(form->rect().contains(place));
    // QRect::bottom() is the last row inside the rectangle, so this bound keeps at least one free
    // row between the note and the row at TwipsToPixels(705).
    EXPECT_LE(place.bottom(), TwipsToPixels(705) - 2) << "above the green line";
    for (const char* name : {"maintext", "vertext", "Label8"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(place.intersects(child<QLabel>(QString::fromLatin1(name))->geometry()));
    }
}

TEST_F(TitleNoteTest, TransientTextGoesByItself)
{
    shown();
    QSignalSpy clicks(note(), &TitleNote::clicked);
    note()->showTransient(QStringLiteral("已发送到 aria2"), 50ms);
    EXPECT_TRUE(note()->isVisible());
    EXPECT_EQ(note()->shownText(), QStringLiteral("已发送到 aria2"));
    click();
    EXPECT_EQ(clicks.count(), 0) << "a confirmation is not a button";
    // qWaitFor handles events while it polls, for up to five seconds by default; a plain sleep
    // would give the note no chance to hide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note()->isVisible(); }));
    EXPECT_EQ(note()->shownText(), QString());
}

TEST_F(TitleNoteTest, ClickableTextStaysAndComesBackAfterATransient)
{
    shown();
    QSignalSpy clicks(note(), &TitleNote::clicked);
    note()->setClickableText(QStringLiteral("剪贴板中有 3 个链接"));
    EXPECT_TRUE(note()->isVisible());
    EXPECT_TRUE(note()->font().underline());
    click();
    EXPECT_EQ(clicks.count(), 1);

    note()->showTransient(QStringLiteral("已发送到 aria2"), 50ms);
    EXPECT_EQ(note()->shownText(), QStringLiteral("已发送到 aria2"));
    EXPECT_FALSE(note()->font().underline());
    click();
    EXPECT_EQ(clicks.count(), 1) << "the transient covers the clickable text";
    // Visibility can't tell the end of the transient here: the note stays visible while the
    // clickable text takes its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note()->showingTransient(); }));
    EXPECT_EQ(note()->shownText(), QStringLiteral("剪贴板中有 3 个链接"));
    EXPECT_TRUE(note()->isVisible());

    // A right click is not a click; removing the text hides the note.
    QTest::mouseClick(note(), Qt::RightButton, {}, note()->rect().center());
    EXPECT_EQ(clicks.count(), 1);
    note()->setClickableText(QString());
    EXPECT_FALSE(note()->isVisible());
}

TEST_F(TitleNoteTest, LongTextIsCutAndShownWholeAsTheTip)
{
    shown();
    const QString longText = QStringLiteral("无法连接 aria2：拒绝连接，请确认 aria2 已经启动");
    note()->showTransient(longText);
    EXPECT_EQ(note()->shownText(), longText);
    EXPECT_NE(note()->text(), longText);
    EXPECT_TRUE(note()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(note()->toolTip(), longText);
    note()->showTransient(QStringLiteral("短"));
    EXPECT_EQ(note()->text(), QStringLiteral("短"));
    EXPECT_EQ(note()->toolTip(), QString());
}

} // namespace
} // namespace kolvenar::testing
