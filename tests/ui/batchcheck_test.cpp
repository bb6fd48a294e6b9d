// SPDX-License-Identifier: MIT
// "检查链接" in the batch view: every address asked about on the view's own thread, the
// rows filled in from a loopback server's answers, sorted and filtered by them, and the
// check called off by "停止" and by closing the view. Offscreen, with the real clipboard.
#include "tests/fakes/qtfakes.h"

#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "platform/qt/qtclipboard.h"
#include "scriptedhttpserver.h"
#include "ui/batchlistmodel.h"
#include "ui/batchview.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

/// The answers of the server by path.
std::vector<test::ServerStep> Answer(const std::string& request, int)
{
    using test::ScriptedHttpServer;
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    if (path == "/files/a.zip")
        return {{ScriptedHttpServer::answer(200, std::string(2048, 'x'))}};
    if (path == "/files/get?id=7")
        return {{ScriptedHttpServer::answer(
            200, std::string(300, 'x'),
            "Content-Disposition: attachment; filename*=UTF-8''%E7%AC%AC7%E9%9B%86.rmvb\r\n")}};
    if (path == "/files/gone.zip")
        return {{ScriptedHttpServer::answer(404, "")}};
    if (path == "/files/denied.zip")
        return {{ScriptedHttpServer::answer(403, "")}};
    if (path == "/files/broken.zip")
        return {{ScriptedHttpServer::answer(500, "")}};
    if (path.starts_with("/silent/"))
        return {{"", {}, true}};
    return {{ScriptedHttpServer::answer(400, "")}};
}

class BatchCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new BatchView({clipboard, codePage, messages});
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->show();
    }
    void TearDown() override { delete view.data(); }

    QString url(const std::string& path) const
    {
        return QString::fromStdString("http://" + server.hostPort() + path);
    }
    QString thunder(const std::string& path) const
    {
        return QString::fromStdU16String(
            EncodeLink(LinkFormat::Thunder, url(path).toStdU16String(), codePage));
    }
    BatchListModel* model() const
    {
        return static_cast<BatchListModel*>(view->findChild<QTreeView*>(u"batchList"_s)->model());
    }
    QString cell(int row, int column) const
    {
        return model()->index(row, column).data().toString();
    }
    template <typename T = QPushButton> T* child(const QString& name) const
    {
        T* widget = view->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString status() const { return child<QLabel>(u"batchStatus"_s)->text(); }

    CodePage codePage{"CP936"};
    QtClipboard clipboard;
    ScriptedMessageBox messages;
    test::ScriptedHttpServer server{Answer, test::ScriptedHttpServer::Connections::Concurrent};
    QPointer<BatchView> view;
};

TEST_F(BatchCheckTest, AnswersFillTheRowsAndOnlyTheDownloadableAreKept)
{
    // The first address twice (as a link and as itself), and a link that cannot be decoded.
    view->setSourceText(thunder("/files/a.zip") + u"\n"_s + url("/files/gone.zip") + u"\n"_s +
                        thunder("/files/get?id=7") + u"\nthunder://QUFa\n"_s +
                        url("/files/denied.zip") + u"\n"_s + url("/files/a.zip") + u"\n"_s +
                        thunder("/files/broken.zip"));
    ASSERT_EQ(model()->rowCount(), 7);
    EXPECT_TRUE(server.requests().empty()) << "nothing is asked before the button";
    EXPECT_TRUE(
        view->findChild<QTreeView*>(u"batchList"_s)->isColumnHidden(BatchListModel::StateColumn));

    QTest::mouseClick(child(u"checkLinks"_s), Qt::LeftButton);
    EXPECT_TRUE(view->checking());
    QTRY_VERIFY_WITH_TIMEOUT(!view->checking(), 30000);
    EXPECT_EQ(status(), u"已检查 5 个地址，3 个链接可下载"_s);
    auto* progress = child<QProgressBar>(u"checkProgress"_s);
    EXPECT_EQ(progress->maximum(), 5);
    EXPECT_EQ(progress->value(), 5);
    EXPECT_FALSE(
        view->findChild<QTreeView*>(u"batchList"_s)->isColumnHidden(BatchListModel::StateColumn));

    struct Row {
        const char16_t* state;
        const char16_t* size;
        const char16_t* name;
    };
    const Row expected[] = {
        {u"可下载", u"2.0 KB", u"a.zip"},        {u"已失效", u"", u"gone.zip"},
        {u"可下载", u"300 字节", u"第7集.rmvb"}, {u"", u"", u""},
        {u"拒绝访问", u"", u"denied.zip"},       {u"可下载", u"2.0 KB", u"a.zip"},
        {u"服务器错误", u"", u"broken.zip"},
    };
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, BatchListModel::StateColumn), QString::fromUtf16(expected[row].state));
        EXPECT_EQ(cell(row, BatchListModel::SizeColumn), QString::fromUtf16(expected[row].size));
        EXPECT_EQ(cell(row, BatchListModel::NameColumn), QString::fromUtf16(expected[row].name));
    }
    // aria2 is given the server's name; a name read off the address is aria2's own choice.
    EXPECT_EQ(model()->serverNameOf(2), "第7集.rmvb");
    EXPECT_EQ(model()->serverNameOf(0), "");
    const std::vector<std::string> requests = server.requests();
    EXPECT_EQ(
        std::count_if(requests.begin(), requests.end(),
                      [](const std::string& r) { return r.starts_with("HEAD /files/a.zip "); }),
        1)
        << "an address of two rows is asked once";

    // By state: the downloadable first, in their order, the row without an answer last.
    view->sortByState(Qt::AscendingOrder);
    const QString sorted[] = {u"可下载"_s,   u"可下载"_s,     u"可下载"_s, u"已失效"_s,
                              u"拒绝访问"_s, u"服务器错误"_s, QString()};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(cell(row, BatchListModel::StateColumn), sorted[row]) << row;
    EXPECT_EQ(cell(1, BatchListModel::NameColumn), u"第7集.rmvb"_s);

    QTest::mouseClick(child(u"keepDownloadable"_s), Qt::LeftButton);
    ASSERT_EQ(model()->rowCount(), 3);
    QStringList addresses;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model()->stateOf(row), LinkState::Ok);
        addresses << cell(row, BatchListModel::AddressColumn);
    }
    EXPECT_EQ(addresses,
              QStringList({url("/files/a.zip"), url("/files/get?id=7"), url("/files/a.zip")}));
}

TEST_F(BatchCheckTest, StopAndClosingCallTheCheckOff)
{
    // Six addresses on one host that never answers: two are asked at a time.
    QString list;
    for (int i = 0; i < 6; ++i)
        list += url("/silent/" + std::to_string(i)) + u"\n"_s;
    view->setSourceText(list);

    QTest::mouseClick(child(u"checkLinks"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), size_t{2}, 30000);
    ASSERT_TRUE(child(u"stopCheck"_s)->isEnabled());
    QTest::mouseClick(child(u"stopCheck"_s), Qt::LeftButton);
    EXPECT_FALSE(view->checking());
    EXPECT_EQ(status(), u"已停止检查：已检查 0 / 6 个地址"_s);
    EXPECT_TRUE(child(u"checkLinks"_s)->isEnabled()) << "it can be asked again";
    QCoreApplication::processEvents();
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(cell(row, BatchListModel::StateColumn), QString()) << "no answer after 停止";

    // Asked again, then the view is closed: its destruction ends the checks under way and
    // starts none of the others (a batch left running would have asked for all six).
    QTest::mouseClick(child(u"checkLinks"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), size_t{4}, 30000);
    view->close();
    QTRY_VERIFY(view.isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), size_t{4});
}

} // namespace
} // namespace kolvenar::testing
