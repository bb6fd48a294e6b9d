// SPDX-License-Identifier: MIT
// Hand-off: the buttons give their box's text, unchanged, to the desktop's URL
// opener; the real opener is checked against a recording xdg-open first on PATH.
#include "form1fixture.h"
#include "samplelinks.h"
#include "windowcontrols.h"

#include "core/linkcodecs.h"
#include "platform/qt/desktopurlopener.h"
#include "ui/titlenote.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

using Form1HandOff = Form1Fixture;

/// A handler that is Kolvenar under another name: each text it is given comes straight
/// back to the window, as a later start would bring it.
class HandingBackOpener final : public UrlOpener {
public:
    SchemeHandler handlerFor(const QString&) override { return SchemeHandler::Other; }
    void open(const QString& link) override
    {
        links.push_back(link);
        taken.push_back(form->takeHandedText(link));
    }
    Form1* form = nullptr;
    QStringList links;
    QList<bool> taken;
};

// Whatever a box holds or a link wraps, only download addresses and links are handed
// on; the program of another scheme is never started.
TEST_F(Form1HandOff, AnotherSchemeIsNotHandedOn)
{
    QStringList sent;
    const auto link = [this](LinkFormat format, const QString& address) {
        return QString::fromStdU16String(EncodeLink(format, address.toStdU16String(), codePage));
    };
    const QString evil = u"evil://x/$(id)"_s;
    struct Row {
        const char* name;
        int box;
        QString text;
    };
    const Row rows[] = {
        {"an address of another scheme", 1, evil},
        {"a thunder link in the real-address box", 1, link(LinkFormat::Thunder, evil)},
        {"thunder", 2, link(LinkFormat::Thunder, evil)},
        {"flashget", 3, link(LinkFormat::FlashGet, evil)},
        {"qqdl", 4, link(LinkFormat::QQ, u"file:///etc/passwd"_s)},
        {"a typed scheme in a link box", 5, u"javascript:alert(1)"_s},
    };
    for (const bool aria2 : {false, true}) {
        // aria2 takes the real address whether or not a handler is registered.
        sendToAria2 = aria2 ? std::function<void(const QString&)>(
                                  [&](const QString& address) { sent.push_back(address); })
                            : nullptr;
        shown();
        child<QCheckBox>("Check1")->setChecked(false);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (aria2 ? ", aria2 set" : ""));
            for (int n = 1; n <= 5; ++n)
                box(n)->clear();
            box(row.box)->setText(row.text);
            QTest::mouseClick(child(u"Command"_s + QString::number(row.box)), Qt::LeftButton);
            EXPECT_TRUE(urlOpener.links.isEmpty()) << urlOpener.links.join(u' ').toStdString();
            EXPECT_TRUE(sent.isEmpty()) << sent.join(u' ').toStdString();
            EXPECT_EQ(TitleNoteOf(*form)->shownText(), u"不是下载地址"_s);
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

// A handler that brings each text back (an entry for the scheme that starts Kolvenar
// under another name) gives it to this window again: the text is dropped, the boxes are
// left as the user had them, and another text is still taken.
TEST_F(Form1HandOff, ATextComingStraightBackIsDropped)
{
    HandingBackOpener opener;
    make(&opener);
    ASSERT_TRUE(form->load());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    opener.form = form.get();
    child<QCheckBox>("Check1")->setChecked(false);
    const QString typed = u"http://typed/x.rar"_s;
    box(1)->setText(typed);
    box(2)->setText(kThunder);
    QTest::mouseClick(child(u"Command2"_s), Qt::LeftButton);
    EXPECT_EQ(opener.links, QStringList{kThunder});
    EXPECT_EQ(opener.taken, QList<bool>{false});
    EXPECT_EQ(text(1), typed) << "the link came back and was taken anew";
    EXPECT_EQ(text(3), QString());

    QTest::mouseClick(child(u"Command1"_s), Qt::LeftButton);
    EXPECT_EQ(opener.links.size(), 2);
    EXPECT_EQ(opener.taken, (QList<bool>{false, false}));
    EXPECT_EQ(text(2), kThunder);

    // Another text from outside is taken as before.
    EXPECT_TRUE(form->takeHandedText(kQQ));
    EXPECT_EQ(text(1), kAddress);
    EXPECT_EQ(text(4), kQQ);
}

TEST_F(Form1HandOff, EachButtonHandsItsBoxOverUnchanged)
{
    shown();
    child<QCheckBox>("Check1")->setChecked(false);
    const QString texts[] = {
        u"http://example.com/a b.rar"_s,
        u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s,
        u"flashget://W0ZMQVNIR0VUXQ==&x"_s,
        u"not a link at all"_s,
        u""_s,
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        urlOpener.links.clear();
        box(n)->setText(texts[n - 1]);
        QTest::mouseClick(child(u"Command"_s + QString::number(n)), Qt::LeftButton);
        EXPECT_EQ(urlOpener.links, QStringList{texts[n - 1]});
    }
    EXPECT_TRUE(messages.shown.empty()) << "a hand-off shows nothing";
}

TEST_F(Form1HandOff, ADoubleClickHandsTheLinkOverOnce)
{
    shown();
    child<QCheckBox>("Check1")->setChecked(false);
    box(2)->setText(u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s);
    QWidget* button = child(u"Command2"_s);
    // Through the window, where Qt makes the second press a double click.
    const QPoint at = button->mapTo(form.get(), button->rect().center());
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(urlOpener.links, QStringList{box(2)->text()});
}

TEST_F(Form1HandOff, EachButtonGoesWhereItsHandlerAndAria2Say)
{
    QStringList sent;
    const auto recordSent = [&](const QString& address) { sent.push_back(address); };
    const QString address = u"http://example.com/dl/下载.rar"_s;
    // What leaves the program: the typed address in UTF-8, percent-encoded, also when a
    // link made from it is decoded again.
    const QString sentAddress = u"http://example.com/dl/%E4%B8%8B%E8%BD%BD.rar"_s;
    struct Row {
        const char* name;
        int button;
        SchemeHandler handler;
        bool aria2;
        bool handedOver;
        bool toAria2;
    };
    const Row rows[] = {
        {"address to the browser", 1, SchemeHandler::Other, false, true, false},
        {"address to aria2 instead of the browser", 1, SchemeHandler::Other, true, false, true},
        {"thunder link to its manager", 2, SchemeHandler::Other, true, true, false},
        {"flashget link with no manager", 3, SchemeHandler::None, false, false, false},
        {"qqdl link handled only by Kolvenar", 4, SchemeHandler::Kolvenar, false, false, false},
        {"rayfile link with no manager to aria2", 5, SchemeHandler::None, true, false, true},
        {"thunder link handled only by Kolvenar to aria2", 2, SchemeHandler::Kolvenar, true, false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        urlOpener.links.clear();
        sent.clear();
        urlOpener.handler = row.handler;
        sendToAria2 = row.aria2 ? std::function<void(const QString&)>(recordSent) : nullptr;
        make();
        ASSERT_TRUE(form->load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        child<QCheckBox>("Check1")->setChecked(false);
        box(1)->setText(address);
        form->tick(); // the links of the address
        const QString handed = row.button == 1 ? sentAddress : text(row.button);
        ASSERT_FALSE(handed.isEmpty());
        QTest::mouseClick(child(u"Command"_s + QString::number(row.button)), Qt::LeftButton);
        EXPECT_EQ(urlOpener.links, row.handedOver ? QStringList{handed} : QStringList{});
        // aria2 is given the real address, also for a link button.
        EXPECT_EQ(sent, row.toAria2 ? QStringList{sentAddress} : QStringList{});
        EXPECT_TRUE(messages.shown.empty());
    }
}

/// Puts an `xdg-open` that records its arguments first on PATH.
class RecordingXdgOpen : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        QFile script(m_dir.filePath(u"xdg-open"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // One file per call: the argument count, a newline, then the first argument as
        // bytes; renamed into place so that the test never reads half a file.
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "printf '%s\\n%s' \"$#\" \"$1\" > \"$dir/part.$$\"\n"
                     "mv \"$dir/part.$$\" \"$dir/call.$$\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }

    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        Form1Fixture::TearDown();
    }

    /// The next recorded call: "count\nfirst argument", or nothing within 5 s.
    QByteArray nextCall()
    {
        QElapsedTimer waited;
        waited.start();
        QDir dir(m_dir.path());
        while (waited.elapsed() < 5000) {
            const QStringList calls = dir.entryList({u"call.*"_s}, QDir::Files);
            if (!calls.isEmpty()) {
                QFile file(dir.filePath(calls.first()));
                file.open(QIODevice::ReadOnly);
                const QByteArray content = file.readAll();
                file.remove();
                return content;
            }
            QTest::qWait(10);
        }
        return "(no call)";
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

TEST_F(RecordingXdgOpen, ReceivesExactlyTheTextAsOneArgument)
{
    const QString marker = path(u"shell-ran"_s);
    const QString texts[] = {
        // QUrl would lower-case this authority; the payload must stay as it is.
        u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s,
        u"flashget://W0ZMQVNIR0VUXWh0dHA6Ly9leGFtcGxlLmNvbS9kbC9hLnJhcltGTEFTSEdFVF0=&"_s,
        u"http://Example.com/下载/a b.rar?x=1&y=%41"_s,
        u"ftp://example.com/$(touch "_s + marker + u")"_s,
        u"'; touch "_s + marker + u"; echo '"_s,
        u"-help"_s,
        u""_s,
    };
    DesktopUrlOpener opener;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        opener.open(text);
        EXPECT_EQ(nextCall(), "1\n" + text.toUtf8());
    }
    EXPECT_FALSE(QFile::exists(marker)) << "nothing went through a shell";
}

TEST_F(RecordingXdgOpen, ThunderButtonOfTheRealWindow)
{
    DesktopUrlOpener opener;
    make(&opener);
    ASSERT_TRUE(form->load());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString link = u"thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vZGwvYS5yYXJaWg=="_s;
    clipboard.setText(link);
    form->tick();
    QTest::mouseClick(child(u"Command2"_s), Qt::LeftButton);
    EXPECT_EQ(nextCall(), "1\n" + link.toUtf8());
}

} // namespace
} // namespace kolvenar::testing
