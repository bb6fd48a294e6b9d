// SPDX-License-Identifier: MIT
// The built window program as a whole: it starts (start-up checks against the test
// settings, every host on 127.0.0.1), paints its window, writes it to a PNG and ends.
// And as an unprivileged user, who may open no ICMP socket: the TCP probe of 127.0.0.1
// answers, so the window opens without asking whether to go on.
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kolvenar {
namespace {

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
