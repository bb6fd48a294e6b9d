// SPDX-License-Identifier: MIT
// The built window program as a whole: it starts (start-up checks against the test
// settings, every host on 127.0.0.1), paints its window, writes it to a PNG and ends.
// And as an unprivileged user, who may open no ICMP socket: the TCP probe of 127.0.0.1
// answers, so the window opens without asking whether to go on.
#include "scriptedhttpserver.h"
#include "tests/support/processmaps.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kolvenar {
namespace {

using test::HasChildren;
using test::Maps;

const QString kProgram = QStringLiteral(KOLVENAR_BINARY_DIR "/app/kolvenar");

TEST(Program, StartsPaintsItsWindowAndEnds)
{
    // At scale 2 the window keeps its logical geometry and is painted in twice the
    // pixels: the picture is 1200 x 660, not 600 x 330 blown up.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString shot = dir.filePath(QStringLiteral("window.png"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        program.setProcessEnvironment(environment);
        program.start(kProgram, {QStringLiteral("--screenshot"), shot});
        ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

        const QImage image(shot);
        ASSERT_EQ(image.size(), QSize(600, 330) * scale);
        // The title "下载地址自动转换器" is drawn in green at 160, 16 (189 x 33).
        int green = 0;
        for (int y = 16 * scale; y < 49 * scale; ++y) {
            for (int x = 160 * scale; x < 361 * scale; ++x) {
                const QColor c = image.pixelColor(x, y);
                green += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
            }
        }
        EXPECT_GT(green, 300 * scale * scale) << "the title was not painted";
    }
}

// The update request goes out once the window has painted: not before the first frame.
// It is made by a helper process of the program, which maps libcurl and its TLS library
// and ends: the window never maps them. The dynamic loader lists what each loads.
TEST(Program, MakesTheUpdateRequestInAHelperWithoutMappingLibcurl)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    QProcess firstFrame;
    firstFrame.setProcessEnvironment(environment);
    firstFrame.start(kProgram, {QStringLiteral("--quit-after-first-frame")});
    ASSERT_TRUE(firstFrame.waitForFinished(30000)) << "the program did not end";
    const std::string loaded = firstFrame.readAllStandardError().toStdString();
    EXPECT_EQ(firstFrame.exitCode(), 0) << loaded;
    ASSERT_NE(loaded.find("first frame after"), std::string::npos) << loaded;
    ASSERT_NE(loaded.find("calling init"), std::string::npos) << "no list of the loader";
    EXPECT_EQ(loaded.find("libcurl"), std::string::npos) << loaded;

    // Left running, the window asks its update host.
    test::ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<test::ServerStep>{{test::ScriptedHttpServer::answer(404, "")}};
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("kolvenar.conf"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[General]\nprobeTarget=127.0.0.1\nupdateHost=" + server.hostPort() +
                "\nshare115Host=127.0.0.1:9\nshare115AltHost=127.0.0.1:9\napi115Host=127.0.0.1:9"
                "\nnamiHost=127.0.0.1:9\nmakerSite=http://127.0.0.1:9\n")
                   .c_str());
    file.close();
    environment.insert(QStringLiteral("KOLVENAR_CONFIG"), settings);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // a session of its own
    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(kProgram);
    ASSERT_TRUE(running.waitForStarted());
    for (int waited = 0; server.requests().empty() && waited < 300; ++waited)
        running.waitForFinished(100);
    const std::vector<std::string> requests = server.requests();
    // The answer has been read once the helper is gone.
    for (int waited = 0; HasChildren(running.processId()) && waited < 300; ++waited)
        running.waitForFinished(100);
    EXPECT_FALSE(HasChildren(running.processId()));
    EXPECT_TRUE(Maps(running.processId(), "libQt6Core")) << "no map of the window read";
    EXPECT_FALSE(Maps(running.processId(), "libcurl"));
    EXPECT_FALSE(Maps(running.processId(), "libssl"));
    running.terminate();
    if (!running.waitForFinished(30000)) {
        running.kill();
        running.waitForFinished();
    }
    ASSERT_EQ(requests.size(), 1u) << running.readAllStandardError().toStdString();
    EXPECT_TRUE(requests[0].starts_with("HEAD /soft/kolvenar/update1.4.xml HTTP/1.1\r\n"))
        << requests[0];
    // The helper's loader wrote to the same standard error.
    EXPECT_NE(running.readAllStandardError().toStdString().find("libcurl.so.4"), std::string::npos);
}

TEST(Program, WithoutIcmpPermissionTheWindowOpensWithoutAQuestion)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "dropping to nobody needs root";
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")))
        GTEST_SKIP() << "setpriv is missing";
    const QStringList asNobody = {QStringLiteral("--reuid=nobody"),
                                  QStringLiteral("--regid=nogroup"),
                                  QStringLiteral("--clear-groups")};
    // A checkout nobody cannot reach, or settings nobody cannot read (the program would
    // then probe its default hosts on the internet), leave nothing to test.
    const QString settings = qEnvironmentVariable("KOLVENAR_CONFIG");
    ASSERT_FALSE(settings.isEmpty());
    if (QProcess::execute(
            QStringLiteral("/usr/bin/setpriv"),
            asNobody + QStringList{QStringLiteral("/usr/bin/test"), QStringLiteral("-x"), kProgram,
                                   QStringLiteral("-a"), QStringLiteral("-r"), settings}) != 0)
        GTEST_SKIP() << "nobody cannot run the program or read its settings from this checkout";
    QProcess program;
    // nobody: outside net.ipv4.ping_group_range as Debian ships it, and without
    // CAP_NET_RAW, so the echo cannot be sent; HOME and the runtime folder of its own.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(::chown(home.path().toLocal8Bit().constData(), 65534, 65534), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("/usr/bin/setpriv"),
                  asNobody + QStringList{kProgram, QStringLiteral("--quit-after-first-frame")});
    // A question would wait for an answer that never comes; the process is then killed.
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const std::string errors = program.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << "the program did not end (a question is waiting?)\n" << errors;
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_NE(errors.find("first frame after"), std::string::npos) << errors;
}

} // namespace
} // namespace kolvenar
