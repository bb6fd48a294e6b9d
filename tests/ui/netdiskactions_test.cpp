// SPDX-License-Identifier: MIT
// The 115 and Nami buttons of the window against loopback servers of the test's own:
// what lands in which box, every message with its title, and the window staying
// alive while a request waits.
#include "core/conversioncycle.h"
#include "tests/fakes/qtfakes.h"
#include "platform/codepage.h"
#include "platform/qt/qtclipboard.h"
#include "platform/settings.h"
#include "scriptedhttpserver.h"
#include "ui/form1.h"
#include "ui/netdiskactions.h"
#include "windowcontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

using namespace std::chrono_literals;

namespace kolvenar::testing {
namespace {

using test::ScriptedHttpServer;
using test::ServerStep;

// Reads the bytes unchanged, since some pages are in GBK. A file that cannot be opened gives an
// empty string and no error here, so a wrong name shows up only as failed expectations in the
// test.
std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(KOLVENAR_TEST_DATA) + "/../resolvers/data/" + name,
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Decodes UTF-8, so it suits the addresses and the UTF-8 answers but not the raw bytes of a GBK
// page.
QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

/// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // Returns false, so the event still reaches the widget. Only events of the object it is
    // installed on arrive here; paints of child widgets are not counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

/// A loaded, shown Form1 with the real HTTP client, every host pointing at the
/// test's server.
class NetdiskWindow : public ::testing::Test {
protected:
    // Each test calls this before touching form. It may be called again, which replaces the
    // server, with its record of requests, and the window; messages, quits and the other members
    // carry over.
    void start(std::vector<ServerStep> answer)
    {
        // Every request gets the same steps, whatever it asks for, so a test tells requests apart
        // only by what the server recorded.
        m_server = std::make_unique<ScriptedHttpServer>(
            [answer = std::move(answer)](const std::string&, int) { return answer; });
        host = m_server->hostPort();
        settings.share115Host = host;
        // Never contacted here, only a second accepted name beside the loopback host.
        settings.share115AltHost = "115.example";
        settings.api115Host = host;
        settings.namiHost = host;
        // Comes back as the checksum parameter of the request line checked in the first test.
        settings.checksumToken = "abcd123";
        // The form works on the fixture's own objects: a test can change settings after start()
        // and the next click uses the change. Quitting only counts here and does not end the
        // process.
        form = std::make_unique<Form1>(Form1Services{
            messages,
            clipboard,
            urlOpener,
            tray,
            settings,
            codePage,
            [] { return net::OpenHttpSession(net::kProgramUserAgent); },
            [this] { ++quits; },
            {},
        });
        // A failed ASSERT leaves start() but not the test that called it, which then runs on with
        // the failure recorded.
        ASSERT_TRUE(form->load());
        // The conversion cycle stays out of the way of the boxes under test.
        form->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
        // Limits how long a click can block when an answer never completes; the test of quitting
        // raises it.
        form->findChild<NetdiskActions*>()->setTimeout(2s);
        form->show();
        // Mouse clicks and paint events need the window to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        // Destroys the window while the server and the services it uses still exist; m_server,
        // declared last, would otherwise go first.
        form.reset();
        // The clipboard outlives the fixture, so what one test left there must not reach the next.
        clipboard.clear();
    }

    // Goes through a real mouse event, so a disabled button ignores it. It returns only when the
    // button's handler is done, and so after the request: expectations can follow directly, while
    // anything to be seen in between needs a timer started beforehand.
    void click(const char* name)
    {
        QWidget* button = Control(*form, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Only those since the last start(), as the server is replaced there.
    std::vector<std::string> requests() const { return m_server->requests(); }
    QString text(int n) const { return TextBox(*form, n)->text(); }

    std::string host;
    // Loaded as the program does; start() then overrides the hosts and the token.
    Settings settings = LoadSettings(std::cerr);
    CodePage codePage{"CP936"};
    QtClipboard clipboard;
    ScriptedMessageBox messages;
    RecordingUrlOpener urlOpener;
    FakeTrayIcon tray;
    // Declared after the services it refers to, so that it would be destroyed before them.
    std::unique_ptr<Form1> form;
    int quits = 0;

private:
    std::unique_ptr<ScriptedHttpServer> m_server;
};

TEST_F(NetdiskWindow, EachLineFillsTheBoxesAndItsAddress)
{
    struct Row {
        const char* button;
        QString text1;
        QString label;
    };
    // Only Text1 and the label depend on the button; the five boxes of the answer are filled the
    // same way for each.
    const Row rows[] = {
        {"Command6", "http://tel.115.example/f/1.rar", "电信地址:"},
        {"Command7", "http://uni.115.example/f/1.rar", "联通地址:"},
        {"Command115", "http://bak.115.example/f/1.rar", "备份地址:"},
    };
    const std::string answer = fixture("answer-ok.json");
    start({{ScriptedHttpServer::answer(200, answer)}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // The blanks on both sides and the address in front have to be stripped: the request below
        // carries only f8b8306197.
        TextBox(*form, 6)->setText(q("  http://" + host + "/file/f8b8306197 "));
        click(row.button);
        EXPECT_EQ(Control<QPlainTextEdit>(*form, QStringLiteral("Texthtm"))->toPlainText(),
                  q(answer));
        EXPECT_EQ(Text115(*form, 0)->text(), "工具包.rar");
        EXPECT_EQ(Text115(*form, 1)->text(), "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12");
        EXPECT_EQ(Text115(*form, 2)->text(), "http://tel.115.example/f/1.rar");
        EXPECT_EQ(Text115(*form, 3)->text(), "http://uni.115.example/f/1.rar");
        EXPECT_EQ(Text115(*form, 4)->text(), "http://bak.115.example/f/1.rar");
        EXPECT_EQ(text(1), row.text1);
        EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), row.label);
        EXPECT_TRUE(Control(*form, QString::fromLatin1(row.button))->isEnabled());
        EXPECT_TRUE(messages.shown.empty());
    }
    // One request per press: an answer already shown is not used again for the next button.
    ASSERT_EQ(requests().size(), 3u);
    // Everything before the first line end is the request line.
    EXPECT_EQ(requests()[0].substr(0, requests()[0].find("\r\n")),
              "GET /?ct=upload_api&ac=get_pick_code_info&pickcode=f8b8306197&checksum=abcd123"
              "&version=1164 HTTP/1.1");
}

TEST_F(NetdiskWindow, RefusalIsShownAndLeavesTheLabel)
{
    // The answer itself is well received with status 200; the refusal is in its content.
    start({{ScriptedHttpServer::answer(200, fixture("answer-refused.json"))}});
    TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
    click("Command7");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, u"出错信息：提取码不存在或已过期");
    EXPECT_EQ(messages.shown[0].title, u"Kolvenar错误");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    // Still the label the window started with. A parse error or a network failure changes it, a
    // refusal does not.
    EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), "真实地址:");
    EXPECT_EQ(text(1), "");
}

TEST_F(NetdiskWindow, ParseErrorIsShownAndTheLabelChanges)
{
    start({{ScriptedHttpServer::answer(200, fixture("answer-malformed.json"))}});
    TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
    click("Command115");
    ASSERT_EQ(messages.shown.size(), 1u);
    // Only required to say something, so the wording of the parser's message can change.
    EXPECT_FALSE(messages.shown[0].text.empty());
    EXPECT_EQ(messages.shown[0].title, u"Kolvenar解析出错");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    // The label of the pressed button, although no address was found.
    EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), "备份地址:");
}

TEST_F(NetdiskWindow, NetworkFailureOnlyChangesTheLabel)
{
    start({});
    // Set after start(), so only the request is redirected. The test relies on nothing listening
    // on port 9 of this machine.
    settings.api115Host = "127.0.0.1:9";
    TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
    click("Command6");
    // A failed connection is silent: the changed label is the only trace, and the button must be
    // usable again.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Control<QPlainTextEdit>(*form, QStringLiteral("Texthtm"))->toPlainText(), "");
    EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), "电信地址:");
    EXPECT_EQ(text(1), "");
    EXPECT_TRUE(Control(*form, QStringLiteral("Command6"))->isEnabled());
}

TEST_F(NetdiskWindow, EmptyPickCodeClearsText6AndAsksNothing)
{
    start({{ScriptedHttpServer::answer(200, "{}")}});
    // A valid link whose last part is only blanks, so trimming leaves no pick code.
    TextBox(*form, 6)->setText(q("http://" + host + "/file/  "));
    click("Command6");
    EXPECT_EQ(text(6), "");
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(messages.shown.empty());
    // The click ends before the step that changes the label, unlike a network failure.
    EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), "真实地址:");
}

TEST_F(NetdiskWindow, WindowStaysAliveWhileTheRequestWaits)
{
    const std::string answer = fixture("answer-ok.json");
    // The first step's 700 ms pause keeps the answer incomplete until both timers below, at 150
    // and 450 ms, have fired.
    start({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer.size()) + "\r\n\r\n",
            700ms},
           {answer}});
    PaintCounter paints;
    form->installEventFilter(&paints);
    TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));

    bool sawDisabled = false;
    bool sawHourglass = false;
    // Both counts start at -1, so timers that never fire leave them equal and the comparison
    // fails.
    int paintsBefore = -1;
    // Started before the click, because the click blocks. The timer can fire only if the waiting
    // request keeps the event loop running.
    QTimer::singleShot(150ms, form.get(), [&] {
        sawDisabled = !Control(*form, QStringLiteral("Command6"))->isEnabled();
        // Null when no override cursor is set, hence the check before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        sawHourglass = cursor && cursor->shape() == Qt::WaitCursor;
        // Taken before update(), which only schedules a paint. A higher count at 450 ms means the
        // event was delivered during the wait.
        paintsBefore = paints.paints;
        form->update();
    });
    int paintsAfter = -1;
    QTimer::singleShot(450ms, form.get(), [&] { paintsAfter = paints.paints; });
    click("Command6");

    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(sawHourglass);
    EXPECT_GT(paintsAfter, paintsBefore) << "the window painted while the request waited";
    // The override cursor is a stack shared by the application, so one left behind would affect
    // the other windows too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Control(*form, QStringLiteral("Command6"))->isEnabled());
    EXPECT_EQ(text(1), "http://tel.115.example/f/1.rar");
}

TEST_F(NetdiskWindow, NamiPageGivesTheRealAddress)
{
    const std::string page = fixture("nami-page-gbk.html");
    start(
        {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n", 300ms},
         {page}});
    // A capital H alone is accepted in the scheme; the test of the messages has all capitals
    // refused.
    TextBox(*form, 7)->setText(q("Http://" + host + "/d/3b1f0c9e"));
    bool sawDisabled = false;
    // Fires within the 300 ms pause of the server's first step.
    QTimer::singleShot(100ms, form.get(), [&] {
        sawDisabled = !Control(*form, QStringLiteral("namiclick"))->isEnabled();
    });
    click("namiclick");

    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(Control(*form, QStringLiteral("namiclick"))->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
    // The page arrives in GBK, so finding this text shows that it was decoded with the code page.
    EXPECT_TRUE(Control<QPlainTextEdit>(*form, QStringLiteral("namicode"))
                    ->toPlainText()
                    .contains("米人专用链接"));
    // The link as the page has it, with its %20 still in place.
    EXPECT_EQ(Namitext(*form, 1)->text(), "http://dl.nami.example/f/资料%20合集.rar");
    // The same link with each GBK byte outside ASCII escaped: the first character is D7 CA and
    // becomes %D7%CA. The %20 already there stays and is not escaped a second time.
    EXPECT_EQ(Namitext(*form, 2)->text(),
              "http://dl.nami.example/f/%D7%CA%C1%CF%20%BA%CF%BC%AF.rar");
    // Here %20 has become a blank. This readable form is also the one that goes to Text1.
    EXPECT_EQ(Namitext(*form, 3)->text(), "http://dl.nami.example/f/资料 合集.rar");
    EXPECT_EQ(text(1), "http://dl.nami.example/f/资料 合集.rar");
    ASSERT_EQ(requests().size(), 1u);
    // 24 is the length of the expected request line, which leaves out the headers after it.
    EXPECT_EQ(requests()[0].substr(0, 24), "GET /d/3b1f0c9e HTTP/1.1");
}

TEST_F(NetdiskWindow, NamiMessages)
{
    start({{ScriptedHttpServer::answer(200, "<html>no link</html>")}});
    struct Row {
        const char* name;
        std::string text7;
        std::u16string message;
        // A running total, as all rows share one server: the refused links leave it at 0 and the
        // third row brings it to 1. The order of the rows matters.
        size_t requests;
    };
    const Row rows[] = {
        {"empty", "", u"请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！", 0},
        {"capitals", "HTTP://" + host + "/d/abc",
         u"请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！", 0},
        {"page without the link", "http://" + host + "/d/abc", u"提取纳米链接失败，请稍候重试！",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder keeps messages from one row to the next, and each row expects exactly one.
        messages.shown.clear();
        TextBox(*form, 7)->setText(q(row.text7));
        click("namiclick");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, row.message);
        EXPECT_EQ(messages.shown[0].title, u"Kolvenar提示");
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(requests().size(), row.requests);
    }
}

TEST_F(NetdiskWindow, FailedNamiPageNeverReusesAnEarlierLink)
{
    const std::string page = fixture("nami-page-gbk.html");
    start({{ScriptedHttpServer::answer(200, page)}});
    TextBox(*form, 7)->setText(q("http://" + host + "/d/3b1f0c9e"));
    click("namiclick");
    ASSERT_EQ(text(1), "http://dl.nami.example/f/资料 合集.rar");

    // Stands for an address typed in since, which a failed extraction must leave alone.
    TextBox(*form, 1)->setText(QStringLiteral("http://other.example/x.rar"));
    TextBox(*form, 7)->setText(QStringLiteral("http://127.0.0.1:9/d/gone"));
    // The link in Text7 has to match the configured host to be requested at all, so both point to
    // the dead address.
    settings.namiHost = "127.0.0.1:9";
    click("namiclick");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, u"提取纳米链接失败，请稍候重试！");
    // The link of the first page is cleared, so it cannot pass for the result of the failed one.
    EXPECT_EQ(Namitext(*form, 1)->text(), "");
    EXPECT_EQ(text(1), "http://other.example/x.rar");
}

// Closing the window, or "退出程序", while a request waits ends that request at once: no
// time-out is left to run out before the program can end, and nothing of it is applied. (The
// quit here leaves the event loops running, so the click returns only once the request ends.)
TEST_F(NetdiskWindow, QuittingEndsAWaitingRequest)
{
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "退出程序" : "window closed");
        // Sends nothing and holds the connection, so the request cannot end through an answer.
        start({{"", 0ms, true}});
        // Far above the usual 2 s, so that a time-out cannot end the request in place of the quit.
        form->findChild<NetdiskActions*>()->setTimeout(60s);
        // The counter belongs to the fixture and would carry the first round's quit into the
        // second.
        quits = 0;
        TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, form.get(), [&] {
            // Quits only once the server has the request, so that it is really waiting and not
            // just about to start.
            if (requests().empty())
                return;
            // Stopped first, so that no further tick can quit a second time if events are handled
            // during the quit.
            poll.stop();
            if (fromMenu)
                form->findChild<QAction*>(QStringLiteral("f02"))->trigger();
            else
                form->close();
        });
        poll.start(10);
        click("Command6");

        EXPECT_EQ(quits, 1);
        EXPECT_EQ(text(1), "");
        // An aborted request is not treated as a network failure, which would have changed the
        // label.
        EXPECT_EQ(Control<QLabel>(*form, QStringLiteral("Label1"))->text(), "真实地址:");
        net::HttpRequest later;
        later.url = "http://" + host + "/";
        // The session object remains after quitting but refuses new requests, although the server
        // would still take them.
        EXPECT_EQ(form->httpSession()->perform(later).error, net::HttpError::Aborted);
    }
}

// While any netdisk request waits, all four netdisk buttons are disabled: a second press can
// start no request whose answer would land over the first one's.
TEST_F(NetdiskWindow, OneNetdiskRequestAtATime)
{
    const char* const buttons[] = {"Command6", "Command7", "Command115", "namiclick"};
    const std::string answer = fixture("answer-ok.json");
    // One button of each kind, as the two use different requests but must lock each other out.
    for (const char* pressed : {"Command7", "namiclick"}) {
        SCOPED_TRACE(pressed);
        start({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer.size()) + "\r\n\r\n",
                300ms},
               {answer}});
        // Both boxes hold valid input, so each of the four buttons would send a request if it
        // could be pressed.
        TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
        TextBox(*form, 7)->setText(q("http://" + host + "/d/3b1f0c9e"));
        std::vector<std::string> enabledMeanwhile;
        QTimer::singleShot(100ms, form.get(), [&] {
            for (const char* name : buttons) {
                // The state is recorded before the click, so that a failure names the button; the
                // click then shows that no request results.
                if (Control(*form, QString::fromLatin1(name))->isEnabled())
                    enabledMeanwhile.push_back(name);
                click(name);
            }
        });
        click(pressed);

        // front() is evaluated only when the check fails, and then the list is not empty.
        EXPECT_TRUE(enabledMeanwhile.empty()) << enabledMeanwhile.front();
        // Five clicks in all, the pressed button's own and four during the wait, and a single
        // request.
        EXPECT_EQ(requests().size(), 1u);
        for (const char* name : buttons)
            EXPECT_TRUE(Control(*form, QString::fromLatin1(name))->isEnabled()) << name;
    }
}

// The file name of an answer in UTF-8 reads right, declared or not, as does one in the code page.
TEST_F(NetdiskWindow, AnswerEncodings)
{
    const std::string utf8 = "{\"State\":true,\"FileName\":\"工具包.rar\",\"DownloadUrl\":[]}";
    // The same name in the code page, two bytes to a character: B9 A4, BE DF, B0 FC.
    const std::string gbk = "{\"State\":true,\"FileName\":\"\xB9\xA4\xBE\xDF\xB0\xFC.rar\"}";
    struct Row {
        const char* name;
        std::string answer;
    };
    // The last two rows name no charset, so the bytes alone must decide: the one has to be read as
    // UTF-8, the other through the code page.
    const Row rows[] = {
        {"UTF-8 declared", ScriptedHttpServer::answer(
                               200, utf8, "Content-Type: application/json; charset=UTF-8\r\n")},
        {"UTF-8 undeclared", ScriptedHttpServer::answer(200, utf8)},
        {"code page", ScriptedHttpServer::answer(200, gbk)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start({{row.answer}});
        TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
        click("Command6");
        EXPECT_EQ(Text115(*form, 0)->text(), "工具包.rar");
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A value longer than a link can be is no file name nor address: its box stays empty, and the
// hidden copy of the answer keeps only its start, so that no answer under the size bound costs
// the window gigabytes.
TEST_F(NetdiskWindow, HugeValuesStayOutOfTheBoxes)
{
    // One character over the limit, the shortest name that must be left out, beside an address of
    // normal length.
    const std::string answer = "{\"State\":true,\"FileName\":\"" +
                               std::string(kMaxLinkText + 1, 'x') +
                               "\",\"DownloadUrl\":[{\"Url\":\"http://tel.115.example/f/1.rar\"}]}";
    start({{ScriptedHttpServer::answer(200, answer)}});
    TextBox(*form, 6)->setText(QStringLiteral("f8b8306197"));
    click("Command6");
    EXPECT_EQ(Text115(*form, 0)->text(), "");
    // One value left out does not cost the others: the address is still shown and used.
    EXPECT_EQ(Text115(*form, 2)->text(), "http://tel.115.example/f/1.rar");
    EXPECT_EQ(text(1), "http://tel.115.example/f/1.rar");
    const QString kept = Control<QPlainTextEdit>(*form, QStringLiteral("Texthtm"))->toPlainText();
    // The answer's start is plain ASCII, so the characters counted here equal its bytes.
    EXPECT_EQ(static_cast<std::size_t>(kept.size()), kMaxLinkText);
    EXPECT_TRUE(q(answer).startsWith(kept));
}

} // namespace
} // namespace kolvenar::testing
