// SPDX-License-Identifier: MIT
// The yardstick for the window program's start-up, memory and idle figures: a plain
// Qt window of the same size with as many widgets of the same kinds, the same Chinese
// texts and the same 1800 ms clipboard timer, and nothing else (no picture, no icon,
// no settings, no HTTP session). Takes the same developer options as the program:
//   --quit-after-first-frame   end once the window has painted
#include "app/firstframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kolvenar 1.3"));
    window.setFixedSize(600, 330);
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    window.setFont(font);

    const char16_t* labels[] = {
        u"下载地址自动转换器",
        u"1.3",
        u"意见建议反馈",
        u"监视剪贴板",
        u"真实地址:",
        u"迅雷地址:",
        u"快车地址",
        u"旋风地址",
        u"RayFile",
        u"纳米地址",
        u"115地址:",
        u"使用说明",
        u"   本工具开启后自动监测剪贴板内迅雷、快车、旋风、RayFile的下载地址，"
        u"并进行转换，监测到下载地址后请点击地址后方对应按钮即可使用该下载工具"
        u"进行下载，如果您没有安装相关下载工具，则点击无效，最新添加115网盘(U蛋)"
        u"，纳米盘地址提取功能，其他功能后续将逐步完善...."};
    int y = 4;
    for (const char16_t* text : labels) {
        auto* label = new QLabel(QString::fromUtf16(text), &window);
        label->setGeometry(16, y, 70, 17);
        label->setWordWrap(true);
        y += 24;
    }
    for (int i = 0; i < 6; ++i)
        (new QFrame(&window))->setGeometry(16, 47 + i * 40, 560, 2);
    (new QCheckBox(QStringLiteral("Check1"), &window))->setGeometry(320, 59, 12, 12);
    const char16_t* buttons[] = {u"清空剪贴板",   u"清空地址栏",   u"智能分析",    u"迅雷下载",
                                 u"快车下载",     u"旋风下载",     u"RayFile下载", u"提取地址",
                                 u"提取电信地址", u"提取联通地址", u"提取备份地址"};
    y = 57;
    for (const char16_t* caption : buttons) {
        (new QPushButton(QString::fromUtf16(caption), &window))->setGeometry(496, y, 81, 17);
        y += 24;
    }
    // Twelve buttons in the window program: the last one shares a caption.
    (new QPushButton(QStringLiteral("提取地址"), &window))->setGeometry(416, 57, 81, 17);
    QLineEdit* boxes[7];
    for (int i = 0; i < 7; ++i) {
        boxes[i] = new QLineEdit(&window);
        boxes[i]->setGeometry(72, 80 + i * 24, 417, 18);
    }
    // The hidden work controls.
    (new QLabel(QStringLiteral("检测Kolvenar是否有版本"), &window))->hide();
    auto* frame115 = new QGroupBox(&window);
    for (int i = 0; i < 5; ++i)
        new QLineEdit(frame115);
    frame115->hide();
    (new QPlainTextEdit(&window))->hide();
    (new QPlainTextEdit(QStringLiteral("纳米分享页面源码"), &window))->hide();
    auto* frame1 = new QGroupBox(QStringLiteral("纳米盘URL分析"), &window);
    for (int i = 0; i < 6; ++i)
        new QLineEdit(frame1);
    frame1->hide();

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.startsWith(u"thunder://") && boxes[1]->text() != text)
            boxes[1]->setText(text);
    });
    timer.start(1800);

    if (QApplication::arguments().contains(QStringLiteral("--quit-after-first-frame"))) {
        new kolvenar::FirstFrameWatcher(&window, [&] {
            std::fprintf(stderr, "first frame after %lld ms\n",
                         static_cast<long long>(sinceStart.elapsed()));
            QCoreApplication::exit(0);
        });
    }
    window.show();
    return QApplication::exec();
}
