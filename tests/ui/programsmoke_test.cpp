// SPDX-License-Identifier: MIT
// The built window program as a whole: it starts (start-up checks against the test
// settings, every host on 127.0.0.1), paints its window, writes it to a PNG and ends.
#include "../startup/icmpavailable.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(Program, StartsPaintsItsWindowAndEnds)
{
    if (!test::CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket here: the start-up echo would ask whether to go on";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("window.png"));
    QProcess program;
    program.start(QStringLiteral(KOLVENAR_BINARY_DIR "/app/kolvenar"),
                  {QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QImage image(shot);
    ASSERT_EQ(image.size(), QSize(600, 330));
    // The title "下载地址自动转换器" is drawn in green at 160, 16 (189 x 33).
    int green = 0;
    for (int y = 16; y < 49; ++y) {
        for (int x = 160; x < 361; ++x) {
            const QColor c = image.pixelColor(x, y);
            green += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
        }
    }
    EXPECT_GT(green, 300) << "the title was not painted";
}

} // namespace
} // namespace kolvenar
