// SPDX-License-Identifier: MIT
// The Qt side of the platform: message boxes as the user sees them (in Chinese), the
// clipboard, and the tray wrapper's translation of the desktop's activation reasons.
#include "tests/fakes/qtfakes.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtmessageboxservice.h"
#include "platform/qt/systemtrayicon.h"
#include "platform/qt/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Drives the Qt wrappers and compares what Qt itself then holds. For a message box, a polling
// timer running in the box's own event loop fills a SeenBox and presses a button, because the call
// that shows the box comes back only with the answer; the table test then checks record and answer
// together. The clipboard and tray tests reach past the wrapper, to the application's clipboard
// and to the QSystemTrayIcon child, to create states and signals directly. The widgets need a
// QApplication that exists before these tests run.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    bool ownedByWindow = false;
};

/// Shows `message` and, once the box is up, records it and presses `press`.
SeenBox ShowAndPress(QtMessageBoxService& service, const Message& message,
                     QMessageBox::StandardButton press, QWidget* owner, MessageAnswer* answer)
{
    SeenBox seen;
    QTimer poll;
    poll.setInterval(5);
    // The captures by reference hold because the timer fires only while this function is still
    // inside show().
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box is not up yet; the next tick, 5 ms later, looks again.
        if (!box)
            return;
        // Stopped before the press, so that no later tick records or presses a second time.
        poll.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        // The order of buttons depends on the desktop's style, so the texts are sorted and the
        // expected lists are written in sorted order: 否 (U+5426) before 是 (U+662F).
        seen.buttons.sort();
        seen.modal = box->isModal();
        seen.ownedByWindow = owner && box->parentWidget() == owner;
        // Escape is no button on the box, so button() would have nothing to return for it; the key
        // itself is sent.
        if (press == QMessageBox::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
    // Must run before show(), which blocks until the handler above has answered the box.
    poll.start();
    *answer = service.show(message);
    return seen;
}

TEST(QtMessageBoxService, ShowsTextTitleIconAndChineseButtons)
{
    // Static, so a repeated run of this test in one process does not install the translations
    // again.
    static const bool translated = InstallChineseTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(translated) << "qtbase_zh_CN.qm from qt6-translations-l10n";
    QWidget owner;
    QtMessageBoxService service;
    // The owner is never shown; it is there so that the box's parent can be compared with it.
    service.setOwner(&owner);

    struct Row {
        const char* name;
        Message message;
        QMessageBox::StandardButton press;
        MessageAnswer answer;
        QMessageBox::Icon icon;
        // Sorted, as ShowAndPress sorts what it saw.
        QStringList buttons;
    };
    // The rows go through the four icons and both button sets. Exclamation comes out as Qt's
    // Warning icon, the title with spaces at both ends must keep them, and in the last row no
    // button is pressed but the answer is still No.
    const Row rows[] = {
        {"OK, default title",
         {u"初始化失败，程序可能无法正常工作！", u"Kolvenar", MessageIcon::None, MessageButtons::Ok,
          false},
         QMessageBox::Ok,
         MessageAnswer::Ok,
         QMessageBox::NoIcon,
         {"确定"}},
        {"exclamation, system modal",
         {u"关于", u" 关于Kolvenar ", MessageIcon::Exclamation, MessageButtons::Ok, true},
         QMessageBox::Ok,
         MessageAnswer::Ok,
         QMessageBox::Warning,
         {"确定"}},
        {"question, yes",
         {u"继续?", u"Kolvenar提示", MessageIcon::Question, MessageButtons::YesNo, false},
         QMessageBox::Yes,
         MessageAnswer::Yes,
         QMessageBox::Question,
         {"否(&N)", "是(&Y)"}},
        {"information, no",
         {u"<b>不是HTML</b>", u"Kolvenar", MessageIcon::Information, MessageButtons::YesNo, false},
         QMessageBox::No,
         MessageAnswer::No,
         QMessageBox::Information,
         {"否(&N)", "是(&Y)"}},
        {"escape answers no",
         {u"继续?", u"Kolvenar", MessageIcon::Question, MessageButtons::YesNo, false},
         QMessageBox::Escape,
         MessageAnswer::No,
         QMessageBox::Question,
         {"否(&N)", "是(&Y)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageAnswer answer{};
        const SeenBox seen = ShowAndPress(service, row.message, row.press, &owner, &answer);
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(seen.title, QString::fromStdU16String(row.message.title));
        EXPECT_EQ(seen.text, QString::fromStdU16String(row.message.text));
        EXPECT_EQ(seen.icon, row.icon);
        EXPECT_EQ(seen.buttons, row.buttons);
        // Holds for the rows whose last message field is false as well.
        EXPECT_TRUE(seen.modal);
        EXPECT_TRUE(seen.ownedByWindow);
    }
}

TEST(QtClipboard, ReadsWritesAndClears)
{
    QtClipboard clipboard;
    clipboard.setText(QStringLiteral("thunder://QUFodHRwOi8vYS9iWlo="));
    EXPECT_EQ(clipboard.text(), "thunder://QUFodHRwOi8vYS9iWlo=");
    clipboard.clear();
    EXPECT_TRUE(clipboard.text().isEmpty());
    // A clipboard without any text reads as the empty text.
    auto* data = new QMimeData;
    // An image alone gives the clipboard content but no text format.
    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The clipboard takes ownership of the data, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(clipboard.text().isEmpty());
    // A null string is written over the image and must read back as empty text, too.
    clipboard.setText(QString());
    EXPECT_TRUE(clipboard.text().isEmpty());
}

TEST(SystemTrayIcon, TranslatesActivationsIntoRestoreAndMenu)
{
    SystemTrayIcon tray;
    tray.install(QIcon(), QStringLiteral("Kolvenar 1.3"));
    // The wrapper keeps its Qt icon as a child object, which is how the test gets at it after
    // install().
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
    QSignalSpy menu(&tray, &TrayIcon::menuRequested);

    struct Row {
        QSystemTrayIcon::ActivationReason reason;
        int restores;
        int menus;
    };
    // Only a double click restores and only a context click asks for the menu; a single click
    // (Trigger) and a middle click raise neither signal.
    for (const Row& row :
         {Row{QSystemTrayIcon::DoubleClick, 1, 0}, Row{QSystemTrayIcon::Context, 0, 1},
          Row{QSystemTrayIcon::Trigger, 0, 0}, Row{QSystemTrayIcon::MiddleClick, 0, 0}}) {
        SCOPED_TRACE(row.reason);
        // The spies outlive the rows, so the counts start again from zero for each reason.
        restore.clear();
        menu.clear();
        // Emitting the signal by hand stands for the user's click, so no real tray has to deliver
        // one.
        emit icon->activated(row.reason);
        EXPECT_EQ(restore.count(), row.restores);
        EXPECT_EQ(menu.count(), row.menus);
    }
}

TEST(SystemTrayIcon, InstallSetsTipAndIconAndRemoveHides)
{
    SystemTrayIcon tray;
    QPixmap pixmap(16, 16);
    // A filled pixmap makes an icon that is not null, which the check further down relies on.
    pixmap.fill(Qt::green);
    tray.remove(); // removing an absent icon is harmless
    EXPECT_FALSE(tray.isInstalled());
    tray.install(QIcon(pixmap), QStringLiteral("Kolvenar 1.3"));
    EXPECT_TRUE(tray.isInstalled());
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), "Kolvenar 1.3");
    EXPECT_FALSE(icon->icon().isNull());
    // Installing twice without a remove() between must leave the icon installed, and one remove()
    // then takes it away.
    tray.install(QIcon(pixmap), QStringLiteral("Kolvenar 1.3"));
    EXPECT_TRUE(tray.isInstalled());
    tray.remove();
    EXPECT_FALSE(tray.isInstalled());
}

} // namespace
} // namespace kolvenar
