// SPDX-License-Identifier: MIT
// The batch view with a long list against a plain Qt view of the same rows, one case a
// process (the peak is the process's own): kolvenar-batch-memory CASE COUNT, CASE one of
//   paste   the list pasted into the batch view's input box, scanned, listed and painted
//   offer   the list handed to the batch view as the clipboard's text, listed and painted
//   plain   the same text in a QPlainTextEdit and its lines in a QListView
//           (QStringListModel, uniform item sizes), painted
// It prints the seconds from the text's arrival to the painted view, the rows listed and
// the resident memory before and at the peak in MiB. Run on the offscreen platform.
#include "core/linkcodecs.h"
#include "ownmemory.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/qt/qtclipboard.h"
#include "ui/batchview.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>

using namespace kolvenar;
using kolvenar::bench::OwnStatusMiB;

namespace {

class NoMessages final : public MessageBoxService {
public:
    MessageAnswer show(const Message&) override { return MessageAnswer::Ok; }
};

/// A page's list: one link a line, in turn of the four formats and plain addresses.
QString List(int links, const CodePage& codePage)
{
    QString text;
    for (int i = 0; i < links; ++i) {
        const QString address = QStringLiteral("http://dl.example.cn/剧集/第%1集.rmvb").arg(i);
        if (i % 5 == 4)
            text += address;
        else
            text += QString::fromStdU16String(
                EncodeLink(static_cast<LinkFormat>(i % 5), address.toStdU16String(), codePage));
        text += QStringLiteral("\n");
    }
    return text;
}

/// Runs the event loop until `done` holds.
template <typename Done> void SpinUntil(Done done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string which = argc > 1 ? argv[1] : "paste";
    const int count = argc > 2 ? std::stoi(argv[2]) : 100000;
    const CodePage codePage("CP936");
    QString text = List(count, codePage);
    QtClipboard clipboard;
    NoMessages messages;

    std::unique_ptr<QWidget> shown;
    QAbstractItemModel* model = nullptr;
    BatchView* view = nullptr;
    if (which == "plain") {
        shown = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(shown.get());
        auto* box = new QPlainTextEdit(shown.get());
        auto* list = new QListView(shown.get());
        list->setUniformItemSizes(true);
        model = new QStringListModel(list);
        list->setModel(model);
        layout->addWidget(box);
        layout->addWidget(list);
    } else {
        auto owned = std::make_unique<BatchView>(BatchViewServices{clipboard, codePage, messages});
        view = owned.get();
        model = view->findChild<QTreeView*>(QStringLiteral("batchList"))->model();
        // The pause that waits for typing to end is no cost of the view's.
        view->findChild<QTimer*>(QStringLiteral("batchRescanTimer"))->setInterval(0);
        shown = std::move(owned);
    }
    shown->resize(780, 500);
    shown->show();
    QApplication::processEvents();
    const double before = OwnStatusMiB("VmRSS:");

    const auto start = std::chrono::steady_clock::now();
    if (which == "plain") {
        shown->findChild<QPlainTextEdit*>()->setPlainText(text);
        QStringList rows = text.split(u'\n', Qt::SkipEmptyParts);
        static_cast<QStringListModel*>(model)->setStringList(rows);
    } else if (which == "paste") {
        view->findChild<QPlainTextEdit*>(QStringLiteral("batchInput"))->setPlainText(text);
    } else {
        view->setSourceText(text);
    }
    SpinUntil([&] { return model->rowCount() >= count; });
    shown->repaint();
    QApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %.4f s, %d rows, %.1f MiB before, %.1f MiB peak\n", which.c_str(), seconds,
                model->rowCount(), before, OwnStatusMiB("VmHWM:"));
    return model->rowCount() == count ? 0 : 1;
}
