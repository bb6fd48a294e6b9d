// SPDX-License-Identifier: MIT
// Many links at once: the note in the title area, the batch view it opens, and the
// hand-off buttons with a list in their box. The real window and the real clipboard
// on the offscreen platform.
#include "form1fixture.h"
#include "windowcontrols.h"

#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "ui/batchlistmodel.h"
#include "ui/batchoffer.h"
#include "ui/batchview.h"
#include "ui/titlenote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

class BatchViewTest : public Form1Fixture {
protected:
    QString link(LinkFormat format, int n) const
    {
        return QString::fromStdU16String(EncodeLink(format, address(n).toStdU16String(), codePage));
    }
    static QString address(int n) { return u"http://dl.example.cn/剧集/第%1集.rmvb"_s.arg(n); }

    /// A page's list: one link a line, in turn of the four formats (快车 first).
    QString list(int count) const
    {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += link(static_cast<LinkFormat>(i % 4), i) + u"\r\n"_s;
        return text;
    }

    /// Ctrl+B in the window; true when the view is then the active window.
    bool openWithKeys()
    {
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        if (!view() || !QTest::qWaitForWindowExposed(view()))
            return false;
        view()->activateWindow();
        return QTest::qWaitForWindowActive(view());
    }

    TitleNote* note() const { return TitleNoteOf(*form); }
    BatchView* view() const { return form->findChild<BatchView*>(); }
    int rows() const { return view()->findChild<QTreeView*>(u"batchList"_s)->model()->rowCount(); }
    template <typename T = QPushButton> T* viewChild(const QString& name) const
    {
        T* widget = view()->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
};

TEST_F(BatchViewTest, ACopiedListIsOfferedAndTwoClicksCopyEveryAddress)
{
    shown();
    clipboard.setText(list(50));
    form->tick();
    // The boxes show the first link as for a single one; no dialog opens by itself.
    EXPECT_EQ(text(1), address(1));
    EXPECT_EQ(view(), nullptr);
    EXPECT_TRUE(note()->isVisible());
    EXPECT_EQ(note()->shownText(), u"剪贴板中有 50 个链接"_s);

    QTest::mouseClick(note(), Qt::LeftButton, {}, note()->rect().center());
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(rows(), 50);
    EXPECT_EQ(view()->font(), form->font()) << "the window's fonts";

    QTest::mouseClick(viewChild(u"copyAddresses"_s), Qt::LeftButton);
    QStringList addresses;
    for (int i = 1; i <= 50; ++i)
        addresses << address(i);
    EXPECT_EQ(clipboard.text(), addresses.join(u'\n'));

    // The clipboard now holds fifty addresses: still fifty links on offer.
    form->tick();
    EXPECT_EQ(note()->shownText(), u"剪贴板中有 50 个链接"_s);
    clipboard.setText(link(LinkFormat::QQ, 7));
    form->tick();
    EXPECT_FALSE(note()->isVisible()) << "one link is no batch";
}

TEST_F(BatchViewTest, ABoxHoldingAListIsOfferedWhenTheClipboardIsNotWatched)
{
    shown();
    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    clipboard.setText(list(5)); // not watched: not offered
    box(3)->setText(link(LinkFormat::FlashGet, 1) + u" "_s + link(LinkFormat::FlashGet, 2) +
                    u" "_s + link(LinkFormat::Thunder, 3));
    form->tick();
    EXPECT_EQ(note()->shownText(), u"地址栏中有 3 个链接"_s);
    ASSERT_TRUE(openWithKeys());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(view()->entries()[2].address, address(3).toStdU16String());
}

TEST_F(BatchViewTest, CtrlBOpensAnEmptyViewAndTypedTextIsScanned)
{
    shown();
    form->tick();
    EXPECT_FALSE(note()->isVisible());
    ASSERT_TRUE(openWithKeys());
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(viewChild(u"copyAddresses"_s)->isEnabled());

    auto* input = viewChild<QPlainTextEdit>(u"batchInput"_s);
    input->setFocus();
    // Typed keys; the Chinese comes as an input method commits it.
    QTest::keyClicks(input, link(LinkFormat::Thunder, 1));
    input->insertPlainText(u"，第2集："_s);
    QTest::keyClicks(input, link(LinkFormat::QQ, 2) + u" thunder://QUFa"_s);
    QTRY_COMPARE(rows(), 3);
    const auto* model = view()->findChild<QTreeView*>(u"batchList"_s)->model();
    EXPECT_EQ(model->index(2, BatchListModel::AddressColumn).data().toString(),
              BatchListModel::undecodableText());
    EXPECT_EQ(viewChild<QLabel>(u"batchSummary"_s)->text(), u"找到 3 个链接，其中 1 个无法解码"_s);

    // A pasted text is scanned the same way.
    clipboard.setText(list(4));
    input->selectAll();
    input->paste();
    QTRY_COMPARE(rows(), 4);

    // Opened again from the note for the clipboard's list: the list is the clipboard's, and the
    // input box is empty for a text of the user's own.
    clipboard.setText(list(7));
    form->tick();
    QTest::mouseClick(note(), Qt::LeftButton, {}, note()->rect().center());
    EXPECT_EQ(rows(), 7);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_EQ(view()->entries().back().address, address(7).toStdU16String());
}

TEST_F(BatchViewTest, LinksOfOneFormatSelectedRowsAndSaving)
{
    shown();
    ASSERT_TRUE(openWithKeys());
    view()->setSourceText(list(8) + u" http://mirror.example/a.zip thunder://QUFa"_s);
    ASSERT_EQ(rows(), 10);

    auto* format = viewChild<QComboBox>(u"linkFormat"_s);
    ASSERT_EQ(format->count(), 5);
    EXPECT_EQ(format->itemText(0), u"迅雷链接（3）"_s); // 4, 8 and the undecodable one
    EXPECT_EQ(format->itemText(4), u"普通地址（1）"_s);
    format->setCurrentIndex(2); // 旋风: links 2 and 6
    QTest::mouseClick(viewChild(u"copyLinks"_s), Qt::LeftButton);
    EXPECT_EQ(clipboard.text(), link(LinkFormat::QQ, 2) + u'\n' + link(LinkFormat::QQ, 6));
    format->setCurrentIndex(3); // RayFile: links 3 and 7
    QTest::mouseClick(viewChild(u"copyLinks"_s), Qt::LeftButton);
    EXPECT_EQ(clipboard.text(),
              link(LinkFormat::RayFile, 3) + u'\n' + link(LinkFormat::RayFile, 7));

    // Ctrl+C in the list copies the selected rows' addresses.
    auto* list = viewChild<QTreeView>(u"batchList"_s);
    list->setFocus();
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(8, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), address(2) + u"\nhttp://mirror.example/a.zip"_s);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"links.txt"_s);
    ASSERT_TRUE(view()->saveAddresses(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QString expected;
    for (int i = 1; i <= 8; ++i)
        expected += address(i) + u'\n';
    expected += u"http://mirror.example/a.zip\n"_s;
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), expected);
    EXPECT_TRUE(messages.shown.empty());

    // A file that cannot be written is said so, and nothing else changes.
    EXPECT_FALSE(view()->saveAddresses(dir.filePath(u"no/such/folder/links.txt"_s)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(messages.shown[0].text.starts_with(u"无法保存文件："));
}

TEST_F(BatchViewTest, TenThousandLinksAndAResizableKeyboardDialog)
{
    shown();
    clipboard.setText(list(10000));
    form->tick();
    EXPECT_EQ(note()->shownText(), u"剪贴板中有 10000 个链接"_s);
    ASSERT_TRUE(openWithKeys());
    EXPECT_EQ(rows(), 10000);
    EXPECT_TRUE(view()->findChild<QTreeView*>(u"batchList"_s)->uniformRowHeights());

    // A normal dialog: it can be resized, its buttons answer their keys, Esc closes it.
    EXPECT_NE(view()->minimumSize(), view()->maximumSize());
    const QSize bigger = view()->size() + QSize(100, 80);
    view()->resize(bigger);
    EXPECT_EQ(view()->size(), bigger);
    auto* input = viewChild<QPlainTextEdit>(u"batchInput"_s);
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), viewChild<QTreeView>(u"batchList"_s));
    clipboard.clear();
    // The mnemonic clicks the button as a mouse would, pressed and released.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!clipboard.text().isEmpty());
    EXPECT_TRUE(clipboard.text().startsWith(address(1) + u'\n' + address(2) + u'\n'));
    EXPECT_EQ(clipboard.text().count(u'\n'), 9999);
    QTest::keyClick(view(), Qt::Key_Escape);
    QTRY_COMPARE(view(), nullptr);
}

TEST_F(BatchViewTest, AHundredThousandLinksFromTheClipboardAreListedExactly)
{
    shown();
    // Far beyond what the single-link cycle takes from the clipboard.
    const QString hundredThousand = list(100000);
    ASSERT_GT(static_cast<size_t>(hundredThousand.size()), kMaxLinkText);
    clipboard.setText(hundredThousand);
    form->tick();
    EXPECT_TRUE(text(3).isEmpty()) << "the cycle keeps its cap";
    EXPECT_EQ(note()->shownText(), u"剪贴板中有 100000 个链接"_s);
    QTest::mouseClick(note(), Qt::LeftButton, {}, note()->rect().center());
    ASSERT_NE(view(), nullptr);
    ASSERT_EQ(rows(), 100000);
    const auto* model = view()->findChild<QTreeView*>(u"batchList"_s)->model();
    for (int n : {1, 2, 3, 4, 5, 4096, 65536, 99999, 100000}) {
        SCOPED_TRACE(n);
        const int row = n - 1;
        EXPECT_EQ(model->index(row, BatchListModel::LinkColumn).data().toString(),
                  link(static_cast<LinkFormat>(n % 4), n));
        EXPECT_EQ(model->index(row, BatchListModel::AddressColumn).data().toString(), address(n));
    }
}

TEST_F(BatchViewTest, HandOffButtonsPassOneLinkOfAList)
{
    shown();
    clipboard.setText(list(6));
    form->tick();
    // The cycle put the clipboard text into 快车's box as it stands.
    ASSERT_EQ(text(3), list(6));
    urlOpener.links.clear();
    QTest::mouseClick(child(u"Command3"_s), Qt::LeftButton);
    EXPECT_EQ(urlOpener.links, QStringList{link(LinkFormat::FlashGet, 1)});
    QTest::mouseClick(child(u"Command1"_s), Qt::LeftButton);
    // The browser is given the address in the bytes of the link's payload (GBK).
    EXPECT_EQ(urlOpener.links.last(), u"http://dl.example.cn/%BE%E7%BC%AF/%B5%DA1%BC%AF.rmvb"_s);

    child<QCheckBox>(u"Check1"_s)->setChecked(false);
    box(2)->setText(u"第2集 "_s + link(LinkFormat::Thunder, 2) + u" 第4集 "_s +
                    link(LinkFormat::Thunder, 4));
    QTest::mouseClick(child(u"Command2"_s), Qt::LeftButton);
    EXPECT_EQ(urlOpener.links.last(), link(LinkFormat::Thunder, 2));
}

} // namespace
} // namespace kolvenar::testing
