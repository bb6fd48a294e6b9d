// SPDX-License-Identifier: MIT
// The window in Traditional Chinese and English: each text fits its control in the
// window's fonts, and the window, a message box, the tray menu and the batch view read
// in the language chosen; the program itself follows the locale and the setting.
#include "form1fixture.h"

#include "controls/goldbutton/goldbutton.h"
#include "platform/qt/qtmessageboxservice.h"
#include "platform/qt/translations.h"
#include "ui/batchoffer.h"
#include "ui/batchview.h"
#include "ui/windowtexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

/// The catalogues of one language installed for as long as it lives, as the program
/// installs them (InstallTranslations), but removable.
class LanguageInstalled {
public:
    // Loads the program's own catalogue for the tag and, for zh_TW, Qt's as well, which gives
    // standard buttons their text (OK becomes 確定). English needs none from Qt, whose source texts
    // are English. A catalogue that fails to load throws nothing; complete() tells of it.
    explicit LanguageInstalled(const QString& tag)
    {
        add(u"kolvenar_"_s + tag, QString::fromLatin1(kProgramCataloguesFolder));
        if (tag == u"zh_TW")
            add(u"qtbase_zh_TW"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    ~LanguageInstalled()
    {
        // The translators are taken out of the application here, while they still exist: the
        // vector destroys them only after this body has run.
        for (const auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    bool complete() const { return m_complete; }

private:
    void add(const QString& file, const QString& folder)
    {
        auto translator = std::make_unique<QTranslator>();
        // m_complete stands last, so that a second catalogue is still loaded after a first one
        // failed, and one failure keeps the result false for good.
        m_complete = translator->load(file, folder) &&
                     QCoreApplication::installTranslator(translator.get()) && m_complete;
        // installTranslator takes no ownership; the vector keeps the object alive for as long as
        // the application may look texts up in it.
        m_translators.push_back(std::move(translator));
    }
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_complete = true;
};

class UiLanguage : public Form1Fixture {};

// Sizes in pixels of the same direction: both are widths, or both heights for a wrapped label. The
// text fits when needed is at most room.
struct Fit {
    QString control;
    QString text;
    int needed;
    int room;
};

/// Every text of the window's labels and buttons with the width it needs in the control's
/// font and the room the control gives it (a wrapped label: the height).
std::vector<Fit> MeasureWindow(const Form1& form)
{
    std::vector<Fit> fits;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // isHidden() is true only for a label hidden itself; isVisible() would be false for every
        // child of a window not yet shown and leave nothing to measure.
        if (label->isHidden() || label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        // A wrapped text grows downwards: it is laid out in the label's width with practically no
        // limit on the height, and the height it takes is compared with the label's.
        if (label->wordWrap())
            fits.push_back({label->objectName(), label->text(),
                            metrics
                                .boundingRect(QRect(0, 0, label->width(), INT_MAX),
                                              Qt::TextWordWrap, label->text())
                                .height(),
                            label->height()});
        else
            fits.push_back({label->objectName(), label->text(),
                            metrics.horizontalAdvance(label->text()), label->width()});
    }
    // Buttons are measured even when hidden or without a caption, unlike the labels. A button 80
    // pixels wide leaves 76 for its caption.
    for (const GoldButton* button : form.findChildren<GoldButton*>()) {
        const QFontMetrics metrics(button->font());
        // The caption is drawn inside the button's 2-pixel edge on either side.
        fits.push_back({button->objectName(), button->Caption(),
                        metrics.horizontalAdvance(button->Caption()), button->width() - 4});
    }
    return fits;
}

TEST_F(UiLanguage, EveryTextOfTheWindowFitsItsControl)
{
    for (const QString& tag : {u"zh_CN"_s, u"zh_TW"_s, u"en"_s}) {
        SCOPED_TRACE(tag.toStdString());
        // Declared outside the if so that the catalogues last for the whole round; they are
        // installed before make(), so that the window is built with them in place.
        std::unique_ptr<LanguageInstalled> installed;
        if (tag != u"zh_CN") {
            installed = std::make_unique<LanguageInstalled>(tag);
            ASSERT_TRUE(installed->complete());
        }
        Form1& window = make();
        const std::vector<Fit> fits = MeasureWindow(window);
        // Without a lower bound, a search that found no controls would leave the loop below empty
        // and the test would pass.
        EXPECT_GE(fits.size(), 24u); // 12 labels, 12 buttons
        std::printf("%-6s %-12s %6s %5s  %s\n", "lang", "control", "needs", "room", "text");
        for (const Fit& fit : fits) {
            std::printf("%-6s %-12s %6d %5d  %s\n", qPrintable(tag), qPrintable(fit.control),
                        fit.needed, fit.room, fit.text.left(40).toUtf8().constData());
            // EXPECT, not ASSERT, so that one run reports all texts that are too long. An exact
            // fit, such as 76 in 76, passes.
            EXPECT_LE(fit.needed, fit.room)
                << fit.control.toStdString() << ": " << fit.text.toStdString();
        }
        EXPECT_EQ(window.size(), QSize(600, 330));
        // The window goes before the catalogues do, as installed is destroyed only at the end of
        // the round.
        form.reset();
    }
}

struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Opens the About box and returns what it showed. show() doesn't return until the box is closed,
// so a timer started beforehand reads the box from within the box's own event loop and then
// presses its button.
SeenBox ShowAbout(const Settings& settings)
{
    QtMessageBoxService service;
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // There is no modal widget until the box is up; until then each tick, 10 ms apart, returns
        // and the next one looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no later tick reads the box again. The texts are
        // copied first, while the box is still open.
        poll.stop();
        seen = {box->windowTitle(), box->text(), {}};
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        // Found by its standard role, since its text changes with the language.
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    service.show(windowtexts::AboutMessage(settings));
    return seen;
}

// The texts a user would see in the menu, in their order: separators and hidden actions are left
// out, and the comparison with the expected list depends on the order.
QStringList MenuTexts(const Form1& form)
{
    QStringList texts;
    for (const QAction* action : form.findChild<QMenu*>(u"f00"_s)->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    return texts;
}

TEST_F(UiLanguage, DialogsMenuAndBatchViewSpeakTheLanguage)
{
    struct Row {
        QString tag;
        QString heading;
        SeenBox about;
        QStringList menu;
        QString batchTitle;
        QString copyButton;
        QString closeButton;
    };
    // Texts are compared to the character: the blanks around the titles count, and so does the &
    // of a button's shortcut, which text() returns as part of the caption.
    const Row rows[] = {
        {u"zh_CN"_s,
         u"下载地址自动转换器"_s,
         {u" 关于Kolvenar "_s,
          u"本下载地址自动转换工具为测试版本，后续逐步完善，更多问题，请访问http://127.0.0.1:9  "_s,
          {u"OK"_s}},
         {u"显示主程序"_s, u"监视剪贴板"_s, u"意见建议反馈"_s, u"关于Kolvenar..."_s, u"设置…"_s,
          u"退出程序"_s},
         u"批量链接"_s,
         u"复制全部真实地址(&C)"_s,
         u"关闭"_s},
        {u"zh_TW"_s,
         u"下載位址自動轉換器"_s,
         {u" 關於Kolvenar "_s,
          u"本下載位址自動轉換工具為測試版本，後續逐步完善，更多問題，請造訪http://127.0.0.1:9  "_s,
          {u"確定"_s}},
         {u"顯示主程式"_s, u"監視剪貼簿"_s, u"意見建議回饋"_s, u"關於Kolvenar..."_s, u"設定…"_s,
          u"退出程式"_s},
         u"批次連結"_s,
         u"複製全部真實位址(&C)"_s,
         u"關閉"_s},
        {u"en"_s,
         u"Link Converter"_s,
         {u" About Kolvenar "_s,
          u"This download address converter is a test version and will be improved step by "
          u"step. For more, please visit http://127.0.0.1:9  "_s,
          {u"OK"_s}},
         {u"Show the window"_s, u"Watch clip"_s, u"Feedback"_s, u"About Kolvenar..."_s,
          u"Settings…"_s, u"Quit"_s},
         u"Batch links"_s,
         u"&Copy all real addresses"_s,
         u"Close"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag.toStdString());
        // Simplified Chinese: no catalogue at all (the test binary loads no Qt zh_CN one,
        // so its box says OK).
        std::unique_ptr<LanguageInstalled> installed;
        if (row.tag != u"zh_CN")
            installed = std::make_unique<LanguageInstalled>(row.tag);
        Form1& window = make();
        EXPECT_EQ(window.findChild<QLabel*>(u"maintext"_s)->text(), row.heading);
        const SeenBox about = ShowAbout(settings);
        EXPECT_EQ(about.title, row.about.title);
        EXPECT_EQ(about.text, row.about.text);
        EXPECT_EQ(about.buttons, row.about.buttons);
        EXPECT_EQ(MenuTexts(window), row.menu);
        ASSERT_TRUE(window.load());
        window.batchOffer()->openViewWith(u"thunder://QUFodHRwOi8vMTI3LjAuMC4xL2EuemlwWlo="_s, {},
                                          {});
        const BatchView* view = window.batchOffer()->view();
        // ASSERT, because the lines below dereference the view.
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), row.batchTitle);
        EXPECT_EQ(view->findChild<QPushButton*>(u"copyAddresses"_s)->text(), row.copyButton);
        QStringList buttons;
        // The close button is looked for by its caption among all the view's push buttons, and the
        // captions found are printed if it isn't there.
        for (const QPushButton* button : view->findChildren<QPushButton*>())
            buttons << button->text();
        EXPECT_TRUE(buttons.contains(row.closeButton)) << buttons.join(u'|').toStdString();
        form.reset();
    }
}

/// The built program under the given environment: its screenshot (kept in the test's
/// output folder, not compared) and what it printed.
struct ProgramRun {
    // Stays apart from the exit codes expected of the program: a run that crashed or was killed
    // also ends up as -1.
    int status = -1;
    QString screenshot;
    QByteArray errors;
};

// Each entry of environment changes the test's own environment: "NAME=value" sets a variable, a
// bare "NAME" removes it.
ProgramRun RunProgram(const QString& name, const QStringList& environment)
{
    const QString folder = QStringLiteral(KOLVENAR_BINARY_DIR) + u"/tests/ui/uilanguage"_s;
    QDir().mkpath(folder);
    ProgramRun run;
    run.screenshot = folder + u'/' + name + u".png"_s;
    // A picture left by an earlier run would otherwise pass for this run's if the program wrote
    // none.
    QFile::remove(run.screenshot);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment) {
        // "LANG=en_US.UTF-8" has its first = at 4, giving LANG and en_US.UTF-8; a further = would
        // belong to the value. "LANG" alone gives -1 and is removed.
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            env.remove(pair);
        else
            env.insert(pair.left(equals), pair.mid(equals + 1));
    }
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KOLVENAR_BINARY_DIR) + u"/app/kolvenar"_s,
                  {u"--screenshot"_s, run.screenshot});
    if (!program.waitForFinished(60000))
        program.kill();
    // Collects the process after a kill; if it had already finished, this returns at once.
    program.waitForFinished();
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.errors = program.readAllStandardError();
    return run;
}

// Starts the built program twice for each environment: once for a screenshot, once with a bad
// option for its usage line. The rows expect English for en_US, Traditional Chinese for zh_TW, and
// Simplified Chinese for zh_CN, for C and with no LANG at all; a language in the settings file
// wins over the locale.
TEST(UiLanguageProgram, FollowsTheLocaleAndTheSetting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The test settings with a language of their own.
    QFile base(QString::fromLocal8Bit(qgetenv("KOLVENAR_CONFIG")));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    const QByteArray settings = base.readAll();
    const QString english = dir.filePath(u"english.conf"_s);
    QFile file(english);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings + "language=en\n");
    // Closing writes out what is still buffered, so the program started below reads the whole
    // file.
    file.close();

    struct Row {
        const char* name;
        QStringList environment;
        const char* wrongUsage; // the usage line of `kolvenar --bad`
    };
    const Row rows[] = {
        {"en_US", {u"LANG=en_US.UTF-8"_s}, "Usage: kolvenar [LINK-OR-ADDRESS]"},
        {"zh_TW", {u"LANG=zh_TW.UTF-8"_s}, "用法：kolvenar [連結或位址]"},
        {"zh_TW-setting-en",
         {u"LANG=zh_TW.UTF-8"_s, u"KOLVENAR_CONFIG="_s + english},
         "Usage: kolvenar [LINK-OR-ADDRESS]"},
        {"zh_CN", {u"LANG=zh_CN.UTF-8"_s}, "用法：kolvenar [链接或地址]"},
        {"C", {u"LANG=C.UTF-8"_s}, "用法：kolvenar [链接或地址]"},
        {"none", {u"LANG"_s}, "用法：kolvenar [链接或地址]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = RunProgram(QString::fromLatin1(row.name), row.environment);
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        // QImage is null when the file is absent or can't be read as a picture.
        EXPECT_FALSE(QImage(run.screenshot).isNull());
        EXPECT_EQ(QImage(run.screenshot).size(), QSize(600, 330));

        QProcess wrong;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : row.environment) {
            const qsizetype equals = pair.indexOf(u'=');
            if (equals < 0)
                env.remove(pair);
            else
                env.insert(pair.left(equals), pair.mid(equals + 1));
        }
        wrong.setProcessEnvironment(env);
        wrong.start(QStringLiteral(KOLVENAR_BINARY_DIR) + u"/app/kolvenar"_s, {u"--bad"_s});
        ASSERT_TRUE(wrong.waitForFinished(60000));
        // The bad option must end the program with 2, which tells a refused command line from the
        // 0 of a good run.
        EXPECT_EQ(wrong.exitCode(), 2);
        // Searched as bytes, without decoding, so the program's output has to be in the same
        // encoding as the literals in the table.
        EXPECT_TRUE(wrong.readAllStandardError().contains(row.wrongUsage));
    }
}

} // namespace
} // namespace kolvenar::testing
