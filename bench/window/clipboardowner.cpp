// SPDX-License-Identifier: MIT
// Holds a text on the clipboard for the memory runs: kolvenar-clipboard-owner FILE puts
// the file's UTF-8 text on the clipboard, prints "ready" and serves it until killed.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
