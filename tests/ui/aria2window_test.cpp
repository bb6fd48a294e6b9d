// SPDX-License-Identifier: MIT
#include "aria2process.h"
#include "aria2testfiles.h"
#include "core/linkcodecs.h"
#include "form1fixture.h"
#include "ui/aria2actions.h"
#include "ui/aria2watcher.h"
#include "ui/titlenote.h"
#include "windowcontrols.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using kolvenar::test::Aria2Process;
using kolvenar::test::Aria2TestFiles;

namespace kolvenar::testing {
namespace {

constexpr int kDownloadBoundMs = 60000;

QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

class Aria2Window : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_TRUE(aria2.running()) << aria2.problem();
        realSession = true;
        settings.aria2Rpc = aria2.rpcUrl();
        settings.aria2Secret = aria2.secret();
    }

    void click(int button)
    {
        QTest::mouseClick(child(u"Command"_s + QString::number(button)), Qt::LeftButton);
    }
    bool saved(const Aria2TestFiles::File& file) const
    {
        return Aria2TestFiles::Read(aria2.downloadDir() / file.savedName) == file.body;
    }
    /// Waits, within a bound, until aria2 has saved `file`, or has asked for a name the
    /// server never published.
    bool waitForDownload(const Aria2TestFiles::File& file) const
    {
        return QTest::qWaitFor([&] { return saved(file) || files.notFound() > 0; },
                               kDownloadBoundMs) &&
               saved(file);
    }
    /// Puts a link on the clipboard, or types an address into Text1, and lets one tick
    /// convert it.
    void enter(const Aria2TestFiles::File& file)
    {
        const bool link = !file.link.starts_with(u"http");
        // "清空地址栏" first: with monitoring off, a link left in a box would win.
        QTest::mouseClick(child(u"qingkong"_s), Qt::LeftButton);
        child<QCheckBox>(u"Check1"_s)->setChecked(link);
        if (link)
            clipboard.setText(Text(file.link));
        else
            box(1)->setText(Text(file.link));
        form->tick();
    }

    Aria2Process aria2{"window-s3cret"};
    Aria2TestFiles files;
};

TEST_F(Aria2Window, SmartAnalysisSendsTheRealAddressInsteadOfOpeningTheBrowser)
{
    shown();
    for (const Aria2TestFiles::File& file : files.all()) {
        SCOPED_TRACE(file.name);
        enter(file);
        ASSERT_FALSE(text(1).isEmpty());
        click(1);
        EXPECT_TRUE(urlOpener.links.isEmpty()) << "no browser";
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(TitleNoteOf(*form)->showingTransient());
        EXPECT_EQ(TitleNoteOf(*form)->shownText(), u"已交给 aria2 下载"_s);
        ASSERT_TRUE(waitForDownload(file));
        clipboard.clear();
    }
    EXPECT_EQ(files.notFound(), 0) << "aria2 asked for a name the server never published";
}

TEST_F(Aria2Window, LinkButtonWithNoManagerSendsTheRealAddress)
{
    urlOpener.handler = SchemeHandler::None;
    shown();
    const Aria2TestFiles::File& gbk = files.all()[0];
    enter(gbk);
    // The FlashGet link the window made from the GBK address carries it in GBK again.
    click(3);
    EXPECT_TRUE(urlOpener.links.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(waitForDownload(gbk));
    EXPECT_EQ(files.notFound(), 0);
}

TEST_F(Aria2Window, WrongSecretAndStoppedAria2AreShownInAMessageBox)
{
    settings.aria2Secret = "not-the-s3cret";
    shown();
    enter(files.all()[0]);
    click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    const Message wrong = messages.shown[0];
    EXPECT_NE(Text(wrong.text).indexOf(u"RPC 密钥不对"_s), -1) << Text(wrong.text).toStdString();
    EXPECT_EQ(Text(wrong.text).indexOf(u"s3cret"_s), -1) << "the secret is never shown";
    EXPECT_EQ(wrong.icon, MessageIcon::Exclamation);
    EXPECT_EQ(wrong.title, u"Kolvenar");
    EXPECT_FALSE(TitleNoteOf(*form)->showingTransient()) << "no confirmation";

    aria2.stop();
    click(1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(Text(messages.shown[1].text).indexOf(u"无法连接 aria2"_s), -1)
        << Text(messages.shown[1].text).toStdString();
    EXPECT_TRUE(urlOpener.links.isEmpty());
}

// After a send, the title note follows the download: its end is said under the name the
// user reads, with aria2's own reason for a failure.
TEST_F(Aria2Window, TheTitleNoteSaysHowEachDownloadEnded)
{
    shown();
    const Aria2TestFiles::File& served = files.all()[2]; // typed: 资料.bin
    enter(served);
    click(1);
    ASSERT_EQ(TitleNoteOf(*form)->shownText(), u"已交给 aria2 下载"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return TitleNoteOf(*form)->shownText() == u"下载完成：资料.bin"_s; },
                        kDownloadBoundMs))
        << TitleNoteOf(*form)->shownText().toStdString();
    EXPECT_TRUE(saved(served));

    // The watcher is there once a download is followed; its signal names the GID.
    auto* actions = form->findChild<Aria2Actions*>(u"aria2Actions"_s);
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(actions->watcher(), nullptr);
    QSignalSpy ended(actions->watcher(), &Aria2Watcher::downloadEnded);
    const std::string url = files.url(served);
    const QString missing =
        QString::fromStdString(url.substr(0, url.find("/typed/"))) + u"/gone/缺失.bin"_s;
    QTest::mouseClick(child(u"qingkong"_s), Qt::LeftButton);
    box(1)->setText(missing);
    form->tick();
    click(1);
    ASSERT_EQ(TitleNoteOf(*form)->shownText(), u"已交给 aria2 下载"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, kDownloadBoundMs));
    std::string aria2Error;
    ASSERT_EQ(aria2.waitUntilDone(ended[0][0].toString().toStdString(), &aria2Error), "error");
    ASSERT_FALSE(aria2Error.empty());
    EXPECT_EQ(TitleNoteOf(*form)->shownText().toStdString(),
              "下载失败：缺失.bin（" + aria2Error + "）");
    EXPECT_TRUE(messages.shown.empty()) << "a download's end is no message box";
    EXPECT_EQ(files.notFound(), 1);
}

// The aria2 of the settings changed between two sends: the later download is asked about
// at the aria2 that has it, not at the former one that never heard of it.
TEST_F(Aria2Window, ADownloadIsFollowedAtTheAria2ItWasSentTo)
{
    shown();
    const Aria2TestFiles::File& served = files.all()[2]; // typed: 资料.bin
    const auto ended = [&] {
        const QString shown = TitleNoteOf(*form)->shownText();
        return shown.startsWith(u"下载完成"_s) || shown.startsWith(u"下载失败"_s);
    };
    enter(served);
    click(1);
    ASSERT_TRUE(QTest::qWaitFor(ended, kDownloadBoundMs));
    EXPECT_EQ(TitleNoteOf(*form)->shownText(), u"下载完成：资料.bin"_s);

    Aria2Process other{"other-s3cret"};
    ASSERT_TRUE(other.running()) << other.problem();
    settings.aria2Rpc = other.rpcUrl();
    settings.aria2Secret = other.secret();
    enter(served);
    click(1);
    ASSERT_EQ(TitleNoteOf(*form)->shownText(), u"已交给 aria2 下载"_s);
    ASSERT_TRUE(QTest::qWaitFor(ended, kDownloadBoundMs));
    EXPECT_EQ(TitleNoteOf(*form)->shownText(), u"下载完成：资料.bin"_s)
        << TitleNoteOf(*form)->shownText().toStdString();
    EXPECT_EQ(Aria2TestFiles::Read(other.downloadDir() / served.savedName), served.body);
    EXPECT_TRUE(messages.shown.empty());
}

// While aria2 takes its time, the window goes on handling events: the request runs off
// the GUI thread.
TEST_F(Aria2Window, TheWindowKeepsRunningWhileAria2Answers)
{
    kolvenar::test::ScriptedHttpServer slowAria2([](const std::string& request, int) {
        const size_t at = request.find("\"id\":") + 5;
        const std::string id = request.substr(at, request.find(',', at) - at);
        return std::vector<kolvenar::test::ServerStep>{
            {"", std::chrono::milliseconds(500)},
            {kolvenar::test::ScriptedHttpServer::answer(
                200, R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":"0123456789abcdef"})")}};
    });
    settings.aria2Rpc = "http://" + slowAria2.hostPort() + "/jsonrpc";
    shown();
    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    box(1)->setText(u"http://127.0.0.1:9/资料.bin"_s);
    bool clicking = true;
    bool handledDuringClick = false;
    QTimer::singleShot(0, form.get(), [&] { handledDuringClick = clicking; });
    click(1);
    clicking = false;
    EXPECT_TRUE(handledDuringClick);
    EXPECT_EQ(TitleNoteOf(*form)->shownText(), u"已交给 aria2 下载"_s);
    ASSERT_EQ(slowAria2.requests().size(), 1u);
    const std::string request = slowAria2.requests()[0];
    EXPECT_NE(
        request.find(R"("params":["token:)" + aria2.secret() +
                     R"(",["http://127.0.0.1:9/%E8%B5%84%E6%96%99.bin"],{"out":"资料.bin"}])"),
        std::string::npos)
        << request;
}

// A box holding no real address sends nothing and says so.
TEST_F(Form1Fixture, NoRealAddressIsSaidNotSent)
{
    settings.aria2Rpc = "http://127.0.0.1:9/jsonrpc"; // closed: a request would fail otherwise
    shown();
    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    for (const QString& text : {QString(), u"www.example.com/a.rar"_s}) {
        SCOPED_TRACE(text.toStdString());
        messages.shown.clear();
        box(1)->setText(text);
        QTest::mouseClick(child(u"Command1"_s), Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(Text(messages.shown[0].text), u"没有可以交给 aria2 的真实地址。"_s);
        EXPECT_TRUE(urlOpener.links.isEmpty());
    }
}

// Without aria2 the browser is given the address, in the bytes its server named it in.
TEST_F(Form1Fixture, SmartAnalysisGivesTheBrowserTheOriginalBytes)
{
    shown();
    clipboard.setText(Text(EncodeThunder(u"http://x/下载.rar", codePage)));
    form->tick();
    QTest::mouseClick(child(u"Command1"_s), Qt::LeftButton);
    EXPECT_EQ(urlOpener.links, QStringList{u"http://x/%CF%C2%D4%D8.rar"_s});

    // Typed over, the address is the user's: UTF-8.
    clipboard.clear();
    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    box(1)->setText(u"http://x/下载.rar?a=%41"_s);
    QTest::mouseClick(child(u"Command1"_s), Qt::LeftButton);
    EXPECT_EQ(urlOpener.links.last(), u"http://x/%E4%B8%8B%E8%BD%BD.rar?a=%41"_s);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace kolvenar::testing
