// SPDX-License-Identifier: MIT
// The batch view sends every address of a list to a real aria2c on 127.0.0.1, which
// downloads the files from a server of the test's own.
#include "form1fixture.h"

#include "aria2process.h"
#include "core/linkcodecs.h"
#include "scriptedhttpserver.h"
#include "ui/batchview.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

// Reads the bytes unchanged, with no line-ending translation. A file that cannot be opened gives
// an empty string, so a caller that polls sees a mismatch and tries again.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class BatchAria2Test : public Form1Fixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then its settings are pointed at this aria2. If aria2
        // did not start, the assertion leaves SetUp early and GoogleTest skips the test body.
        Form1Fixture::SetUp();
        ASSERT_TRUE(aria2.running()) << aria2.problem();
        settings.aria2Rpc = aria2.rpcUrl();
        settings.aria2Secret = aria2.secret();
    }

    std::string url(int n) const
    {
        return "http://" + files.hostPort() + "/files/" + std::to_string(n) + ".bin";
    }
    QString link(LinkFormat format, int n) const
    {
        const std::string address = url(n);
        // Each char is widened to one UTF-16 unit, which is right only while the address is plain
        // ASCII, as those from url() are.
        return QString::fromStdU16String(
            EncodeLink(format, std::u16string(address.begin(), address.end()), codePage));
    }
    // Null until the batch view has been opened. status() and send() go through this pointer
    // unchecked, so a test asserts view() before using them.
    BatchView* view() const { return form->findChild<BatchView*>(); }
    QLabel* status() const { return view()->findChild<QLabel*>(u"batchStatus"_s); }
    QPushButton* send() const { return view()->findChild<QPushButton*>(u"sendToAria2"_s); }

    test::Aria2Process aria2{"batch-secret"};
    test::ScriptedHttpServer files{[](const std::string& request, int) {
        // The path lies between the first two spaces of the request line: "GET /files/3.bin
        // HTTP/1.1" gives "/files/3.bin" and the body "content of /files/3.bin". Each file thus
        // has its own content, and a mixed-up download shows.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        return std::vector<test::ServerStep>{
            {test::ScriptedHttpServer::answer(200, "content of " + path)}};
    }};
};

TEST_F(BatchAria2Test, EveryAddressOfAListGoesToAria2)
{
    shown();
    // Four files through the four formats and one plain; the first twice, and a link that
    // cannot be decoded, which is not sent.
    const QString list = link(LinkFormat::Thunder, 0) + u"\n"_s + link(LinkFormat::FlashGet, 1) +
                         u"\n"_s + link(LinkFormat::QQ, 2) + u"\n"_s +
                         link(LinkFormat::RayFile, 3) + u"\n"_s + QString::fromStdString(url(4)) +
                         u"\nthunder://QUFa\n"_s + link(LinkFormat::QQ, 0);
    clipboard.setText(list);
    form->tick();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(send()->isVisible());
    ASSERT_TRUE(send()->isEnabled());

    QTest::mouseClick(send(), Qt::LeftButton);
    // Seven entries, less the undecodable link and the repeat of file 0, leave 5 addresses. The
    // status counts what was handed over, not what has finished downloading, hence the separate
    // wait for each file below.
    QTRY_COMPARE_WITH_TIMEOUT(status()->text(), u"已发送 5 个地址到 aria2"_s, 30000);
    EXPECT_TRUE(messages.shown.empty());
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const std::string name = std::to_string(n) + ".bin";
        const std::filesystem::path saved = aria2.downloadDir() / name;
        // aria2 downloads on its own time; the file is whole once its control file is gone.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(saved) &&
                                     !std::filesystem::exists(saved.string() + ".aria2") &&
                                     ReadFile(saved) == "content of /files/" + name,
                                 30000);
    }
}

TEST_F(BatchAria2Test, AStoppedAria2IsSaidOnceNotForEveryAddress)
{
    shown();
    // The settings keep the address of the stopped process, so sending is still offered and fails
    // only on connecting.
    aria2.stop();
    clipboard.setText(link(LinkFormat::Thunder, 0) + u" "_s + link(LinkFormat::Thunder, 1) +
                      u" "_s + link(LinkFormat::Thunder, 2));
    form->tick();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_NE(view(), nullptr);
    QTest::mouseClick(send(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(messages.shown.size(), size_t{1}, 30000);
    EXPECT_TRUE(messages.shown[0].text.starts_with(u"无法连接 aria2"));
    // The single message opens with the reason and closes with the tally: three distinct
    // addresses, 0 sent and 3 not.
    EXPECT_TRUE(messages.shown[0].text.ends_with(u"已发送 0 个地址，3 个未发送。"));
    EXPECT_EQ(status()->text(), u"已发送 0 个地址到 aria2，3 个未发送"_s);
    EXPECT_TRUE(send()->isEnabled()) << "it can be tried again";
}

} // namespace
} // namespace kolvenar::testing
