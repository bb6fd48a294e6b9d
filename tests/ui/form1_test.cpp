// SPDX-License-Identifier: MIT
// The main window: its controls, its start-up, the conversion ticks on the real
// clipboard, the copy and clear actions and the tray flow.
#include "form1fixture.h"
#include "samplelinks.h"
#include "windowcontrols.h"

#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "platform/qt/clipboard.h"
#include "ui/uistyle.h"
#include "ui/windowtexts.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

// A double click as Qt delivers it to a widget: press, release, double-click press, release.
void doubleClick(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    // For a widget, mouseDClick sends just the double-click press, so the last release has to be
    // sent separately on the next line.
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

using Form1Start = Form1Fixture;

// Pins the state the constructor alone leaves. sessionsOpened goes up with each call of the
// fixture's session factory, so 0 means that construction has not asked for a session.
TEST_F(Form1Start, BeforeLoadTheWindowIsHiddenAndIdle)
{
    make();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Kolvenar");
    EXPECT_EQ(child<QLabel>("vertext")->text(), "版本号");
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    EXPECT_EQ(sessionsOpened, 0);
}

// Everything checked here differs from the state before load(): the caption gains the version, the
// version label loses its placeholder, the watch is ticked and the timer runs.
TEST_F(Form1Start, LoadSetsCaptionVersionTooltipsSessionMonitorAndTimer)
{
    loaded();
    EXPECT_FALSE(form->isVisible()) << "the caller shows the window";
    EXPECT_EQ(form->windowTitle(), "Kolvenar 1.3");
    EXPECT_EQ(child<QLabel>("vertext")->text(), "1.3");
    EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
    auto* timer = child<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    // Milliseconds. Tests that wait for a real tick need a limit above this value, such as the
    // 2500 used further down.
    EXPECT_EQ(timer->interval(), 1800);
    EXPECT_EQ(sessionsOpened, 1);
    EXPECT_NE(form->httpSession(), nullptr);
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ(box(1)->toolTip(),
              "你可以复制下载地址到此处，自动转换为适用各下载工具的链接。。。。");
    EXPECT_EQ(box(6)->toolTip(),
              "请输入提取码或者完整下载地址如:http://127.0.0.1:9/file/f86b951f8f");
    EXPECT_EQ(box(7)->toolTip(), "请输入纳米盘分享链接如:http://127.0.0.1:9/d/3b1.......");
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(box(n)->toolTip(), "双击复制到剪贴板...") << "Text" << n;
    EXPECT_EQ(text(6), "http://127.0.0.1:9/file/f8b8306197");

    // A second load changes nothing.
    EXPECT_TRUE(form->load());
    // load() still returns true when repeated, but it must not append the version to the caption
    // twice or open a second session.
    EXPECT_EQ(form->windowTitle(), "Kolvenar 1.3");
    EXPECT_EQ(sessionsOpened, 1);
}

TEST_F(Form1Start, FailedSessionIsReportedAndStartUpGoesOn)
{
    // Has to be set before loaded(): the factory looks at the flag when it is called and then
    // returns null, though it still counts the call.
    sessionWorks = false;
    loaded();
    ASSERT_EQ(messages.shown.size(), 1u);
    const Message& message = messages.shown[0];
    EXPECT_EQ(message.text, u"初始化失败，程序可能无法正常工作！");
    EXPECT_EQ(message.title, u"Kolvenar");
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
    EXPECT_EQ(message.icon, MessageIcon::None);
    // Null is a state the window has to live with after start-up: the watch and the timer checked
    // below run without a session.
    EXPECT_EQ(form->httpSession(), nullptr);
    EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(child<QTimer>("Timer1")->isActive());
}

TEST_F(Form1Start, HookRunsFirstAndCanEndTheProgram)
{
    struct Row {
        const char* name;
        StartupDecision decision;
    };
    for (const Row& row :
         {Row{"go on", StartupDecision::Continue}, Row{"quit", StartupDecision::Quit}}) {
        SCOPED_TRACE(row.name);
        // The fixture lives through both rows while make() replaces the window, so the count has
        // to start again for each row.
        sessionsOpened = 0;
        QString captionInHook;
        // -1 tells a hook that never ran from one that ran before any session was opened, which
        // gives 0.
        int sessionsInHook = -1;
        // Assigned before make(), because the window gets its hook through the services passed to
        // its constructor. The lambda notes caption and session count while it runs, which shows
        // the order of the steps and not just their outcome.
        hook = [&](const StartupWindow& window) {
            captionInHook = window.window.windowTitle();
            sessionsInHook = sessionsOpened;
            window.uptishi.setText(QStringLiteral("有新版本"));
            return row.decision;
        };
        make();
        const bool show = form->load();
        EXPECT_EQ(captionInHook, "Kolvenar");
        EXPECT_EQ(sessionsInHook, 0);
        EXPECT_EQ(child<QLabel>("uptishi")->text(), "有新版本");
        // isVisibleTo() asks whether the label would show if the window did. isVisible() would be
        // false in any case here, as the window itself is not shown.
        EXPECT_FALSE(child<QLabel>("uptishi")->isVisibleTo(form.get()));
        if (row.decision == StartupDecision::Quit) {
            EXPECT_FALSE(show);
            EXPECT_EQ(form->windowTitle(), "Kolvenar");
            EXPECT_EQ(sessionsOpened, 0) << "no session once the checks ended the program";
            EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
            EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
        } else {
            EXPECT_TRUE(show);
            EXPECT_EQ(form->windowTitle(), "Kolvenar 1.3");
            EXPECT_EQ(sessionsOpened, 1);
        }
    }
}

// Compares each control with a table of positions in twips, converted by TwipsRect. A control that
// is moved or renamed on purpose needs its row changed too.
TEST_F(Form1Start, ControlsStandWhereTabledWithTheirTexts)
{
    make();
    EXPECT_EQ(form->size(), QSize(600, 330));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowIcon().isNull());

    struct Row {
        const char* name;
        QRect twips;
        // An empty string demands an empty text; nullptr skips the comparison and lets the control
        // be larger than tabled. The note, the one row with nullptr, has the start and end of its
        // text checked after the loop.
        const char* text;
    };
    const Row rows[] = {
        {"maintext", {2400, 240, 3015, 495}, "下载地址自动转换器"},
        {"vertext", {5640, 360, 735, 255}, "版本号"},
        {"Label8", {7200, 360, 1215, 255}, "意见建议反馈"},
        {"Check1", {4800, 880, 180, 180}, "Check1"},
        {"Label6", {5040, 885, 975, 255}, "监视剪贴板"},
        {"clButton", {6120, 860, 1215, 255}, "清空剪贴板"},
        {"qingkong", {7440, 860, 1215, 255}, "清空地址栏"},
        {"Label1", {240, 1245, 840, 285}, "真实地址:"},
        {"Text1", {1080, 1200, 6255, 270}, ""},
        {"Command1", {7440, 1200, 1215, 255}, "智能分析"},
        {"Label2", {240, 1605, 825, 330}, "迅雷地址:"},
        {"Text2", {1080, 1560, 6255, 270}, ""},
        {"Command2", {7440, 1560, 1215, 255}, "迅雷下载"},
        {"Label3", {240, 1965, 855, 375}, "快车地址"},
        {"Text3", {1080, 1920, 6255, 270}, ""},
        {"Command3", {7440, 1920, 1215, 255}, "快车下载"},
        {"Label4", {240, 2325, 1095, 255}, "旋风地址"},
        {"Text4", {1080, 2280, 6255, 270}, ""},
        {"Command4", {7440, 2280, 1215, 255}, "旋风下载"},
        {"Label5", {240, 2685, 855, 375}, "RayFile"},
        {"Text5", {1080, 2640, 6255, 270}, ""},
        {"Command5", {7440, 2640, 1215, 255}, "RayFile下载"},
        {"Label7", {240, 3045, 735, 255}, "纳米地址"},
        {"Text7", {1080, 3000, 6255, 270}, ""},
        {"namiclick", {7440, 3000, 1215, 255}, "提取地址"},
        {"Label10", {240, 3405, 855, 375}, "115地址:"},
        {"Text6", {1080, 3360, 3615, 270}, "http://127.0.0.1:9/file/f8b8306197"},
        {"Command6", {4800, 3360, 1215, 255}, "提取电信地址"},
        {"Command7", {6120, 3360, 1215, 255}, "提取联通地址"},
        {"Command115", {7440, 3360, 1215, 255}, "提取备份地址"},
        {"Label11", {525, 3735, 735, 255}, "使用说明"},
        {"Label9", {360, 3975, 8175, 615}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* widget = child(QString::fromUtf8(row.name));
        // child() has already recorded the failure. Skipping the row avoids using a null pointer
        // and lets the remaining controls be checked.
        if (!widget)
            continue;
        const QRect& t = row.twips;
        const QRect tabled = TwipsRect(t.x(), t.y(), t.width(), t.height());
        if (widget->inherits("QCheckBox") || row.text == nullptr) {
            // The check box keeps its indicator whole and the note its three lines, so
            // these two may be larger than tabled, never smaller.
            EXPECT_EQ(widget->pos(), tabled.topLeft());
            EXPECT_GE(widget->width(), tabled.width());
            EXPECT_GE(widget->height(), tabled.height());
        } else {
            EXPECT_EQ(widget->geometry(), tabled);
        }
        EXPECT_TRUE(widget->isVisibleTo(form.get()));
        QString shown;
        // Reads the text through whichever interface the control offers. If none fits, shown stays
        // empty and a row that expects a text fails.
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown = button->text();
        else if (const QVariant caption = widget->property("Caption"); caption.isValid())
            shown = caption.toString(); // a GoldButton
        if (row.text) {
            EXPECT_EQ(shown, QString::fromUtf8(row.text));
        }
        // Every Chinese text must render: the font chosen has the glyphs.
        const QFontMetrics metrics(widget->font());
        // Goes through the text by UTF-16 unit, so this check suits characters that need one unit,
        // not surrogate pairs.
        for (const QChar c : shown)
            EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << int(c.unicode());
    }
    // The caption "Check1" stays hidden behind the indicator's size, and the note
    // stays inside its frame.
    auto* check = child<QCheckBox>("Check1");
    EXPECT_LE(check->width(), check->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                  check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    auto* note = child<QLabel>("Label9");
    EXPECT_LT(note->geometry().bottom(), 312);
    // heightForWidth() gives the height the wrapped text needs at the label's present width; a
    // lower label would cut off its last line.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_TRUE(child<QLabel>("Label9")->text().startsWith("   本工具开启后自动监测剪贴板内迅雷"));
    EXPECT_TRUE(child<QLabel>("Label9")->text().endsWith("其他功能后续将逐步完善...."));

    const QFont title = child<QLabel>("maintext")->font();
    // This is the family asked for, which need not be the one the system finds. Whether the font
    // really used has the characters is what the glyph check in the loop covers. value(0) gives an
    // empty string if the list is empty.
    EXPECT_EQ(title.families().value(0), "宋体");
    // Needs pointSizeF(), as pointSize() returns a whole number and would lose the fraction.
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 15.75);
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(child<QLabel>("maintext")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_TRUE(child<QLabel>("Label8")->font().underline());
    EXPECT_EQ(box(2)->palette().color(QPalette::Base), QColor(200, 200, 200));

    // The frame of the usage note leaves a gap from x = 32 to x = 88 for its heading.
    QRect frame;
    // frame starts as a null rectangle, which a union ignores, so it ends up as the bounding box
    // of the five lines.
    for (const char* line : {"Line2", "Line3", "Line4", "Line5", "Line6"})
        frame |= child(QString::fromUtf8(line))->geometry();
    // A QRect made from two points includes both corners: x from 16 to 576 is a width of 561.
    // right() below likewise names the last column covered, not the one after it.
    EXPECT_EQ(frame, QRect(QPoint(16, 256), QPoint(576, 312)));
    EXPECT_EQ(child("Line2")->geometry().right(), 32);
    EXPECT_EQ(child("Line3")->geometry().left(), 88);

    // The work controls exist and stay hidden.
    for (const char* name : {"uptishi", "Frame115", "Text115(0)", "Text115(4)", "Texthtm",
                             "namicode", "Frame1", "namitext1", "namitext6"}) {
        SCOPED_TRACE(name);
        if (QWidget* widget = child(QString::fromUtf8(name))) {
            // isVisibleTo() also gives false when a parent between the control and the window is
            // hidden, so a control inside a hidden frame passes without being hidden itself.
            EXPECT_FALSE(widget->isVisibleTo(form.get()));
        }
    }
    EXPECT_TRUE(Text115(*form, 0)->isReadOnly());
    EXPECT_EQ(Control<QPlainTextEdit>(*form, QStringLiteral("namicode"))->toPlainText(),
              "纳米分享页面源码");
    EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("uptishi"))->text(), "检测Kolvenar是否有版本");
}

using Form1Conversion = Form1Fixture;

TEST_F(Form1Conversion, LinkOnTheClipboardFillsEveryBoxOnTheTick)
{
    struct Row {
        const char* name;
        QString clipboard;
        // The box the clipboard's link belongs to. It has to show the link exactly as it was
        // copied, while the other boxes show the links made from the address.
        int sourceBox;
    };
    const Row rows[] = {
        {"Thunder", kThunder, 2},   {"Thunder, capital T", u"T"_s + kThunder.mid(1), 2},
        {"FlashGet", kFlashGet, 3}, {"QQ Whirlwind", kQQ, 4},
        {"RayFile", kRayFile, 5},
    };
    // Indexed by box number less one: expected[0] belongs to Text1, expected[4] to Text5.
    const QString expected[] = {kAddress, kThunder, kFlashGet, kQQ, kRayFile};
    loaded();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One window serves all rows and they share one address, so without clearing, the values
        // of the row before would satisfy this one.
        for (int n = 1; n <= 5; ++n)
            box(n)->clear();
        clipboard.setText(row.clipboard);
        form->tick();
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            // In the row with the capital T, box 2 must keep that T, while box 1 shows kAddress
            // and boxes 3 to 5 the usual links.
            EXPECT_EQ(text(n), n == row.sourceBox ? row.clipboard : expected[n - 1]);
        }
    }
}

TEST_F(Form1Conversion, ChineseAddressTravelsInTheCodePage)
{
    loaded();
    // "AAhttp://example.com/下载/b.zipZZ" in CP936.
    clipboard.setText(QStringLiteral("thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vz8LU2C9iLnppcFpa"));
    // In the payload the two Chinese characters are the bytes CF C2 D4 D8. They are not valid
    // UTF-8, since C2 cannot follow CF there, so the address comes out right only when read in the
    // code page.
    form->tick();
    EXPECT_EQ(text(1), "http://example.com/下载/b.zip");
}

// A pasted link whose payload is UTF-8 gives links of the same UTF-8 bytes, not of the address
// in the code page, which would ask the server for another file; a typed address still goes
// through the code page.
TEST_F(Form1Conversion, LinksOfAPastedLinkCarryItsBytes)
{
    loaded();
    // "AAhttp://example.com/下载/b.zipZZ" in UTF-8.
    clipboard.setText(u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20v5LiL6L29L2IuemlwWlo="_s);
    form->tick();
    EXPECT_EQ(text(1), "http://example.com/下载/b.zip");
    EXPECT_EQ(text(2), u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20v5LiL6L29L2IuemlwWlo="_s);
    EXPECT_EQ(
        text(3),
        u"flashget://W0ZMQVNIR0VUXWh0dHA6Ly9leGFtcGxlLmNvbS/kuIvovb0vYi56aXBbRkxBU0hHRVRd&"_s);
    EXPECT_EQ(text(4), u"qqdl://aHR0cDovL2V4YW1wbGUuY29tL+S4i+i9vS9iLnppcA=="_s);
    EXPECT_EQ(text(5), u"fs2you://ZXhhbXBsZS5jb20v5LiL6L29L2Iuemlw/"_s);

    // With the watch on, the tick would take the link still on the clipboard and not the address
    // typed below.
    child<QCheckBox>("Check1")->setChecked(false);
    for (int n = 1; n <= 5; ++n)
        box(n)->clear();
    box(1)->setText(u"http://example.com/下载/b.zip"_s);
    form->tick();
    // Between the slashes there are now the four bytes CF C2 D4 D8 in place of six. The address
    // reads the same as before, so its text alone does not decide the links; where it came from
    // does.
    EXPECT_EQ(text(4), u"qqdl://aHR0cDovL2V4YW1wbGUuY29tL8/C1NgvYi56aXA="_s); // CP936
}

TEST_F(Form1Conversion, TheRunningTimerPicksUpTheClipboard)
{
    loaded();
    clipboard.setText(kQQ);
    // Nothing calls tick() here: the macro runs the event loop while it polls, so Timer1 fires by
    // itself. Its 1800 ms interval leaves 700 ms to spare within the limit.
    QTRY_COMPARE_WITH_TIMEOUT(text(1), kAddress, 2500);
}

TEST_F(Form1Conversion, MonitorOffConvertsFromTheBoxes)
{
    loaded();
    child<QCheckBox>("Check1")->setChecked(false);
    clipboard.setText(kThunder);
    // A different address from the one in the QQ link, so that the result in Text1 shows which of
    // the two boxes was used.
    box(1)->setText(QStringLiteral("http://other.example/newer"));
    box(4)->setText(kQQ);
    form->tick();
    EXPECT_EQ(text(1), kAddress) << "the QQ link in its box wins over Text1";
    EXPECT_EQ(text(2), kThunder);
    EXPECT_EQ(text(4), kQQ);

    for (int n = 1; n <= 5; ++n)
        box(n)->clear();
    // The boxes are empty now, so a text appearing in them could come from nowhere but the
    // clipboard, which still holds kThunder.
    form->tick();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text(n).isEmpty()) << "Text" << n << ": the clipboard is not watched";
}

TEST_F(Form1Conversion, TicksThatChangeNothingKeepCursorAndSelection)
{
    shown();
    clipboard.setText(kThunder);
    form->tick();
    ASSERT_EQ(text(1), kAddress);

    box(3)->setFocus();
    // The arguments are start and length: six characters from position 4.
    box(3)->setSelection(4, 6);
    box(1)->setCursorPosition(9);
    // QSignalSpy can be neither copied nor moved, so the vector holds pointers. spies[n - 1]
    // watches box n.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int n = 1; n <= 5; ++n)
        spies.push_back(std::make_unique<QSignalSpy>(box(n), &QLineEdit::textChanged));
    form->tick();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0);
    // The spies alone are not enough: QLineEdit::setText() with the same text emits no
    // textChanged, yet it drops the selection and moves the cursor to the end. A tick therefore
    // has to leave a box alone when its text is already right.
    EXPECT_EQ(box(3)->selectionStart(), 4);
    EXPECT_EQ(box(3)->selectedText(), kFlashGet.mid(4, 6));
    EXPECT_EQ(box(1)->cursorPosition(), 9);

    // A box the tick rewrites shows its text from the start.
    box(2)->setText(QStringLiteral("thunder://stale"));
    form->tick();
    // setText() leaves the cursor at the end, where a long link would show its tail, so the tick
    // has to move it back to the start.
    EXPECT_EQ(box(2)->cursorPosition(), 0);

    // A box the user edited is rewritten by the next tick, the others are left alone.
    box(4)->setText(QStringLiteral("typed"));
    // Setting "typed" above was itself a change the spy on box 4 counted, and so was the stale
    // link in box 2. Counting starts afresh for the tick alone.
    for (const auto& spy : spies)
        spy->clear();
    form->tick();
    EXPECT_EQ(text(4), kQQ);
    // Exactly one change: the box goes straight to its new text and is not emptied in between.
    EXPECT_EQ(spies[3]->count(), 1);
    EXPECT_EQ(spies[0]->count() + spies[1]->count() + spies[2]->count() + spies[4]->count(), 0);
}

TEST_F(Form1Conversion, LinksLongerThanALineEditsDefaultLimitSurviveTicks)
{
    loaded();
    // 19 + 40000 = 40019 characters, more than the 32767 a QLineEdit holds by default. With that
    // limit, setText() would cut the text.
    const QString address = u"http://example.com/"_s + QString(40000, u'a');
    box(1)->setText(address);
    form->tick();
    EXPECT_EQ(text(1), address);
    // If the box had cut its link, each tick would find it different from the link made anew and
    // write it again. No signal means that what was stored matches.
    QSignalSpy spy(box(2), &QLineEdit::textChanged);
    form->tick();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_GT(text(2).size(), 40000);
}

// Text longer than a link can be, on the clipboard or in a box, is not a link: it stays where
// it is and costs no conversion; once it is gone, links convert again.
TEST_F(Form1Conversion, HugeTextIsNotALink)
{
    loaded();
    // The prefix and the final sign add eight characters to kMaxLinkText, so the text is over the
    // limit although it looks like a link.
    const QString hugeLink = u"qqdl://"_s + QString(int(kMaxLinkText), u'Q') + u"="_s;
    clipboard.setText(hugeLink);
    form->tick();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text(n).isEmpty()) << "Text" << n;
    // A second tick on the same clipboard must not let the text in either. Text4 is where a qqdl
    // link would appear.
    form->tick();
    EXPECT_TRUE(text(4).isEmpty());

    clipboard.setText(kQQ);
    form->tick();
    EXPECT_EQ(text(1), kAddress);

    // Turns to the other source: with the watch off, the tick reads the boxes, and the clipboard's
    // kQQ cannot fill them.
    child<QCheckBox>("Check1")->setChecked(false);
    for (int n = 1; n <= 5; ++n)
        box(n)->clear();
    box(4)->setText(hugeLink);
    form->tick();
    EXPECT_TRUE(text(1).isEmpty()) << "a huge box is no source either";
    EXPECT_TRUE(text(2).isEmpty());
}

TEST_F(Form1Conversion, LabelTogglesTheMonitor)
{
    shown();
    auto* check = child<QCheckBox>("Check1");
    ASSERT_TRUE(check->isChecked());
    QTest::mouseClick(child("Label6"), Qt::LeftButton);
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(child("Label6"), Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    // A double click (press, release, double-click press, release, as Qt delivers it)
    // is one click, not two.
    doubleClick(child("Label6"));
    // The box was ticked before the double click. One toggle leaves it unticked; two would have
    // brought it back to ticked.
    EXPECT_FALSE(check->isChecked());
    // A further single click still counts, so ignoring the second press of a double click must not
    // leave the label deaf.
    QTest::mouseClick(child("Label6"), Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
}

using Form1Actions = Form1Fixture;

TEST_F(Form1Actions, ClearingBoxesRefillsFromTheClipboardUntilTheClipboardIsCleared)
{
    shown();
    clipboard.setText(kFlashGet);
    form->tick();
    box(6)->setText(QStringLiteral("abc123"));
    box(7)->setText(QStringLiteral("http://127.0.0.1:9/d/xyz"));

    QTest::mouseClick(child("qingkong"), Qt::LeftButton);
    for (int n : {1, 2, 3, 4, 5, 7})
        EXPECT_TRUE(text(n).isEmpty()) << "Text" << n;
    EXPECT_EQ(text(6), "abc123") << "the 115 input stays";

    // The clipboard has not changed since the tick above, yet it is read again. Only after
    // takeHandedText() does an unchanged clipboard have to be passed over, as the last test here
    // shows.
    form->tick();
    EXPECT_EQ(text(1), kAddress) << "the link still on the clipboard comes back";
    EXPECT_EQ(text(3), kFlashGet);

    QTest::mouseClick(child("clButton"), Qt::LeftButton);
    EXPECT_TRUE(clipboard.text().isEmpty());
    // The boxes need clearing as well as the clipboard: with nothing on the clipboard, a tick
    // converts what it finds in the boxes, and the links would be back.
    QTest::mouseClick(child("qingkong"), Qt::LeftButton);
    form->tick();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text(n).isEmpty()) << "Text" << n;
}

TEST_F(Form1Actions, DoubleClickCopiesTheWholeBox)
{
    shown();
    // With the watch on, a timer tick could take the text just copied as a new source and rewrite
    // the boxes in the middle of the loop.
    child<QCheckBox>("Check1")->setChecked(false);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const QString content = u"http://example.com/copy/"_s + QString::number(n);
        box(n)->setText(content);
        box(n)->setCursorPosition(3);
        // Lands on the text, where a plain QLineEdit would select the word under the mouse. The
        // checks below need the whole content selected, from position 0, wherever the cursor
        // stood.
        QTest::mouseDClick(box(n), Qt::LeftButton, {}, QPoint(30, 8));
        EXPECT_EQ(clipboard.text(), content);
        EXPECT_EQ(box(n)->selectedText(), content);
        EXPECT_EQ(box(n)->selectionStart(), 0);
    }

    // An empty box leaves an empty text on the clipboard.
    box(2)->clear();
    QTest::mouseDClick(box(2), Qt::LeftButton);
    EXPECT_TRUE(clipboard.text().isEmpty());

    // Text7 is not a copy box.
    clipboard.setText(QStringLiteral("kept"));
    box(7)->setText(QStringLiteral("http://127.0.0.1:9/d/abc"));
    QTest::mouseDClick(box(7), Qt::LeftButton);
    EXPECT_EQ(clipboard.text(), "kept");
}

TEST_F(Form1Actions, FeedbackPageFromLabelAndMenu)
{
    shown();
    QTest::mouseClick(child("Label8"), Qt::LeftButton);
    child<QAction>("f05")->trigger();
    EXPECT_EQ(urlOpener.links,
              QStringList({"http://127.0.0.1:9/kolvenar", "http://127.0.0.1:9/kolvenar"}));
    doubleClick(child("Label8"));
    // Two openings came from the label and the menu above, so one more makes 3; a page opened for
    // each press would make 4.
    EXPECT_EQ(urlOpener.links.size(), 3) << "a double click opens the page once";
}

TEST_F(Form1Actions, AboutBoxText)
{
    loaded();
    // trigger() runs the menu entry without opening the menu.
    child<QAction>("f03")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    const Message& about = messages.shown[0];
    EXPECT_EQ(
        about.text,
        u"本下载地址自动转换工具为测试版本，后续逐步完善，更多问题，请访问http://127.0.0.1:9  ");
    EXPECT_EQ(about.title, u" 关于Kolvenar ");
    EXPECT_EQ(about.icon, MessageIcon::Exclamation);
    EXPECT_EQ(about.buttons, MessageButtons::Ok);
    EXPECT_TRUE(about.systemModal);
}

using Form1Tray = Form1Fixture;

TEST_F(Form1Tray, MenuHasItsEntriesWithSettingsRightBeforeExit)
{
    // Writes each visible entry as "object name=text", with "-" for a separator, in menu order. It
    // looks the menu up at each call, so it follows the window that make() has just built.
    const auto entries = [this] {
        QStringList shown;
        for (QAction* action : child<QMenu>("f00")->actions()) {
            if (action->isVisible())
                shown << action->objectName() + u'=' +
                             (action->isSeparator() ? u"-"_s : action->text());
        }
        return shown;
    };
    struct Case {
        const char* name;
        std::string aria2Rpc;
        QStringList entries;
    };
    const Case cases[] = {
        {"no aria2",
         "",
         {"f01=显示主程序", "trayWatch=监视剪贴板", "f05=意见建议反馈", "f03=关于Kolvenar...",
          "f04=-", "traySettings=设置…", "f02=退出程序"}},
        {"aria2 set up",
         "http://127.0.0.1:9/jsonrpc",
         {"f01=显示主程序", "trayWatch=监视剪贴板", "trayAria2=发送剪贴板链接到 aria2",
          "f05=意见建议反馈", "f03=关于Kolvenar...", "f04=-", "traySettings=设置…",
          "f02=退出程序"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before make(), which passes the settings on. load() is not needed, as the entries
        // are already there after construction.
        settings.aria2Rpc = c.aria2Rpc;
        make();
        EXPECT_EQ(entries(), c.entries);
    }
}

TEST_F(Form1Tray, TheWatchItemAndCheck1AreOneSwitch)
{
    loaded();
    auto* check = child<QCheckBox>("Check1");
    auto* item = child<QAction>("trayWatch");
    ASSERT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    // Tries the link in both directions: the item unticks the check box, then the check box ticks
    // the item again.
    item->trigger();
    EXPECT_FALSE(check->isChecked());
    check->click();
    EXPECT_TRUE(item->isChecked());
}

TEST_F(Form1Tray, MinimiseHidesIntoTheTrayAndDoubleClickRestoresInPlace)
{
    shown();
    form->move(123, 77);
    QCoreApplication::processEvents();
    // Takes the position the window really got, as a platform need not place it exactly where
    // move() asked.
    const QPoint place = form->pos();

    form->showMinimized();
    // Hiding may come after showMinimized() has returned, so the check runs the event loop until
    // it happens.
    QTRY_VERIFY(!form->isVisible());
    EXPECT_TRUE(tray.installed);
    EXPECT_EQ(tray.lastTip, "Kolvenar 1.3");
    EXPECT_FALSE(tray.lastIcon.isNull());

    // Stands for a double click on the tray icon; the fake sends the signal a real icon would.
    emit tray.restoreRequested();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->pos(), place);
    EXPECT_TRUE(tray.installed) << "the icon stays after a double click";

    // Minimising again adds the icon again, harmlessly. (The platform's own notice of
    // the restore arrives first, as it would between two clicks of a user.)
    QTest::qWait(1);
    form->showMinimized();
    QTRY_VERIFY(!form->isVisible());
    // Counts installations, not icons. The double click left the first icon in place, so the
    // second minimise installs over it.
    EXPECT_EQ(tray.installs, 2);

    // The menu pops up on request; "显示主程序" restores and removes the icon.
    emit tray.menuRequested();
    auto* menu = child<QMenu>("f00");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    child<QAction>("f01")->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->pos(), place);
    // Unlike the double click, the menu entry takes the icon away. The count of quits below shows
    // that this is no way out of the program.
    EXPECT_FALSE(tray.installed);
    EXPECT_EQ(quits, 0);
}

TEST_F(Form1Tray, EveryWayOutRemovesTheIcon)
{
    struct Row {
        const char* name;
        std::function<void(Form1&)> leave;
    };
    const Row rows[] = {
        {"menu exit", [this](Form1&) { child<QAction>("f02")->trigger(); }},
        {"window closed", [](Form1& f) { f.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quits = 0;
        // Builds a new window for each row, since the previous one has been closed. The fake tray
        // is shared, so every row has to install the icon again before it can be seen to go.
        shown();
        form->showMinimized();
        QTRY_VERIFY(!form->isVisible());
        ASSERT_TRUE(tray.installed);
        row.leave(*form);
        EXPECT_FALSE(tray.installed);
        // Exactly one request to quit, whichever way the window is left.
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    }
}

TEST_F(Form1Tray, WithoutATrayMinimisingLeavesTheWindowMinimised)
{
    tray.available = false;
    shown();
    form->showMinimized();
    // That something does not happen cannot be polled for, so a hide that was put off gets 20 ms
    // to show itself.
    QTest::qWait(20);
    // Qt counts a minimised window as visible, so both checks together mean that it is minimised
    // and not hidden.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(tray.installs, 0);
    form->showNormal();
    EXPECT_FALSE(form->isMinimized());
}

// A link handed in (a click in the browser, a later start) is not overwritten by the link
// that was on the watched clipboard before; the next link copied is taken.
TEST_F(Form1Fixture, AHandedLinkStandsUntilTheClipboardChanges)
{
    shown();
    // Wraps an address in a thunder link with the fixture's code page, to compare with what the
    // window makes of the same address.
    const auto thunder = [this](const QString& address) {
        return QString::fromStdU16String(EncodeThunder(address.toStdU16String(), codePage));
    };
    const QString clicked = u"http://clicked/b.rar"_s;
    clipboard.setText(kThunder);
    form->tick();
    ASSERT_EQ(text(1), kAddress);

    EXPECT_TRUE(form->takeHandedText(thunder(clicked)));
    EXPECT_EQ(text(1), clicked);
    // Several ticks, because the watch has to keep passing over the old clipboard and not just
    // once.
    for (int tick = 0; tick < 3; ++tick) {
        form->tick();
        EXPECT_EQ(text(1), clicked) << "tick " << tick;
        EXPECT_EQ(text(2), thunder(clicked)) << "tick " << tick;
    }
    // Unticked and ticked again, the watch still finds the same clipboard.
    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    form->tick();
    child<QCheckBox>(u"Check1"_s)->setChecked(true);
    form->tick();
    EXPECT_EQ(text(1), clicked);

    // Holds the same address as kThunder but is another text, and that is enough to count as a
    // change.
    clipboard.setText(kQQ);
    form->tick();
    EXPECT_EQ(text(1), kAddress) << "the next change is taken";
    EXPECT_EQ(text(4), kQQ);

    // Through the real timer too.
    EXPECT_TRUE(form->takeHandedText(clicked));
    QTimer* timer = child<QTimer>(u"Timer1"_s);
    // Slots run in the order they were connected, so the window's own tick has finished by the
    // time this spy records the timeout. The clipboard still holds kQQ, and taking it again would
    // put kAddress in Text1.
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(text(1), clicked);
}

} // namespace
} // namespace kolvenar::testing
