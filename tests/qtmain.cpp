// SPDX-License-Identifier: MIT
// One main() for the window tests: the QApplication is created once, on the
// offscreen platform unless the caller chose another.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    // A failed QTRY_*, QVERIFY or QCOMPARE only returns from the test and tells QTest,
    // which gtest never asks; the program's status says it instead.
    if (QTest::currentTestFailed()) {
        std::fputs("a QTest check failed: see its FAIL! line above\n", stderr);
        status = 1;
    }
    return status;
}
