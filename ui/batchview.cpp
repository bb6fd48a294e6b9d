// SPDX-License-Identifier: MIT
#include "ui/batchview.h"

#include "core/seentexts.h"
#include "core/utf8.h"
#include "handoff/originalbytes.h"
#include "platform/messagebox.h"
#include "platform/qt/clipboard.h"
#include "ui/aria2batchsender.h"
#include "ui/batchlistmodel.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <set>

namespace kolvenar {

namespace {

/// Typing into a long text rescans it once the typing pauses, not on every key.
constexpr int kRescanDelayMilliseconds = 250;

/// The choices of "linkFormat": the four formats, then the plain addresses.
constexpr std::array<std::optional<LinkFormat>, 5> kFormatChoices = {
    LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile, std::nullopt};

} // namespace

BatchView::BatchView(BatchViewServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("batchView"));
    setWindowTitle(QStringLiteral("批量链接"));
    // A dialog is a window of its own and does not take its parent's font by itself.
    if (parent)
        setFont(parent->font());
    setSizeGripEnabled(true);

    auto* inputLabel = new QLabel(QStringLiteral("粘贴或输入含有链接的文本(&T)："), this);
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(QStringLiteral("batchInput"));
    m_input->setPlaceholderText(QStringLiteral("例如下载页面上的链接列表；列表随即改为这里的链接"));
    m_input->setTabChangesFocus(true);
    m_input->setLineWrapMode(QPlainTextEdit::NoWrap);
    inputLabel->setBuddy(m_input);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("batchSummary"));

    m_model = new BatchListModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("batchList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // rows are never measured one by one
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->resizeSection(BatchListModel::FormatColumn, 64);
    m_list->header()->resizeSection(BatchListModel::LinkColumn, 320);
    auto* copySelected = new QAction(QStringLiteral("复制所选真实地址"), m_list);
    copySelected->setShortcut(QKeySequence::Copy);
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(copySelected);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copySelected, &QAction::triggered, this, &BatchView::copySelectedAddresses);

    m_copyAddresses = new QPushButton(QStringLiteral("复制全部真实地址(&C)"), this);
    m_copyAddresses->setObjectName(QStringLiteral("copyAddresses"));
    m_copyAddresses->setDefault(true);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("linkFormat"));
    for (size_t i = 0; i < kFormatChoices.size(); ++i)
        m_format->addItem(QString());
    m_copyLinks = new QPushButton(QStringLiteral("复制该格式链接(&L)"), this);
    m_copyLinks->setObjectName(QStringLiteral("copyLinks"));
    m_save = new QPushButton(QStringLiteral("保存真实地址(&S)..."), this);
    m_save->setObjectName(QStringLiteral("saveAddresses"));
    m_sendAria2 = new QPushButton(QStringLiteral("发送全部到 aria2(&R)"), this);
    m_sendAria2->setObjectName(QStringLiteral("sendToAria2"));
    m_sendAria2->setVisible(!m_services.aria2.rpcUrl.empty());
    if (!m_services.aria2.rpcUrl.empty()) {
        m_aria2 = new Aria2BatchSender(m_services.aria2, this);
        connect(m_aria2, &Aria2BatchSender::progress, this, [this](int sent, int total) {
            m_status->setText(QStringLiteral("正在发送到 aria2：%1 / %2").arg(sent).arg(total));
        });
        connect(m_aria2, &Aria2BatchSender::finished, this, &BatchView::aria2Finished);
    }
    connect(m_sendAria2, &QPushButton::clicked, this, &BatchView::sendToAria2);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setAutoDefault(false);
    connect(m_copyAddresses, &QPushButton::clicked, this, &BatchView::copyAddresses);
    connect(m_copyLinks, &QPushButton::clicked, this, &BatchView::copyLinks);
    connect(m_save, &QPushButton::clicked, this, &BatchView::chooseFileAndSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_format, &QComboBox::currentIndexChanged, this, &BatchView::updateSummary);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("batchStatus"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyAddresses);
    buttons->addSpacing(12);
    buttons->addWidget(m_format);
    buttons->addWidget(m_copyLinks);
    buttons->addSpacing(12);
    buttons->addWidget(m_save);
    buttons->addWidget(m_sendAria2);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputLabel);
    layout->addWidget(m_input, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 3);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    m_rescanTimer = new QTimer(this);
    m_rescanTimer->setObjectName(QStringLiteral("batchRescanTimer"));
    m_rescanTimer->setSingleShot(true);
    m_rescanTimer->setInterval(kRescanDelayMilliseconds);
    connect(m_rescanTimer, &QTimer::timeout, this, &BatchView::rescan);
    connect(m_input, &QPlainTextEdit::textChanged, m_rescanTimer, qOverload<>(&QTimer::start));

    resize(780, 500);
    updateSummary();
}

BatchView::~BatchView() = default;

const std::vector<BatchEntry>& BatchView::entries() const
{
    return m_model->entries();
}

void BatchView::setSourceText(const QString& text)
{
    // The list is the text's; the input box is for a text of the user's own. A page's
    // text is not copied into it: filling an edit box with ten thousand lines takes the
    // GUI thread longer than the list does.
    m_rescanTimer->stop();
    if (!m_input->document()->isEmpty()) {
        const QSignalBlocker blocker(m_input);
        m_input->clear();
    }
    showLinksOf(text);
}

void BatchView::rescan()
{
    showLinksOf(m_input->toPlainText());
}

void BatchView::showLinksOf(const QString& text)
{
    m_model->setEntries(
        ResolveLinks(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<size_t>(text.size())),
                     m_services.codePage));
    m_status->clear();
    updateSummary();
}

void BatchView::updateSummary()
{
    const std::vector<BatchEntry>& all = entries();
    const auto undecodable = static_cast<qsizetype>(std::count_if(
        all.begin(), all.end(), [](const BatchEntry& e) { return e.address.empty(); }));
    QString summary = QStringLiteral("找到 %1 个链接").arg(all.size());
    if (undecodable > 0)
        summary += QStringLiteral("，其中 %1 个无法解码").arg(undecodable);
    m_summary->setText(summary);

    static constexpr std::array<const char16_t*, 5> kChoiceNames = {
        u"迅雷链接", u"快车链接", u"旋风链接", u"RayFile链接", u"普通地址"};
    for (size_t i = 0; i < kFormatChoices.size(); ++i) {
        const auto count = std::count_if(all.begin(), all.end(), [&](const BatchEntry& e) {
            return e.link.format == kFormatChoices[i];
        });
        m_format->setItemText(static_cast<int>(i), QString::fromUtf16(kChoiceNames[i]) +
                                                       QStringLiteral("（%1）").arg(count));
    }
    const bool anyAddress = static_cast<qsizetype>(all.size()) > undecodable;
    m_copyAddresses->setEnabled(anyAddress);
    m_save->setEnabled(anyAddress);
    m_sendAria2->setEnabled(anyAddress && m_aria2 && !m_aria2->running());
    const auto choice = static_cast<size_t>(std::max(0, m_format->currentIndex()));
    m_copyLinks->setEnabled(std::any_of(all.begin(), all.end(), [&](const BatchEntry& e) {
        return e.link.format == kFormatChoices[choice];
    }));
}

void BatchView::putOnClipboard(const std::vector<std::u16string>& lines, const QString& done)
{
    if (lines.empty())
        return;
    // As every copy action of the window: clear first, then write.
    m_services.clipboard.clear();
    m_services.clipboard.setText(QString::fromStdU16String(JoinLines(lines)));
    m_status->setText(done.arg(lines.size()));
}

void BatchView::copyAddresses()
{
    putOnClipboard(BatchAddresses(entries()), QStringLiteral("已复制 %1 个真实地址到剪贴板"));
}

void BatchView::copyLinks()
{
    const int choice = std::max(0, m_format->currentIndex());
    putOnClipboard(BatchLinks(entries(), kFormatChoices[static_cast<size_t>(choice)]),
                   QStringLiteral("已复制 %1 个链接到剪贴板"));
}

void BatchView::copySelectedAddresses()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        copyAddresses();
        return;
    }
    std::set<int> chosen;
    for (const QModelIndex& row : rows)
        chosen.insert(row.row());
    std::vector<BatchEntry> selected;
    for (int row : chosen)
        selected.push_back(entries()[static_cast<size_t>(row)]);
    putOnClipboard(BatchAddresses(selected), QStringLiteral("已复制 %1 个真实地址到剪贴板"));
}

bool BatchView::saveAddresses(const QString& path)
{
    const std::vector<std::u16string> addresses = BatchAddresses(entries());
    std::string bytes;
    for (const std::u16string& address : addresses) {
        AppendUtf16(address, bytes);
        bytes.push_back('\n');
    }
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved) {
        Message message;
        message.text = u"无法保存文件：" + path.toStdU16String();
        message.icon = MessageIcon::Exclamation;
        m_services.messageBox.show(message);
        return false;
    }
    m_status->setText(
        QStringLiteral("已将 %1 个真实地址保存到 %2").arg(addresses.size()).arg(path));
    return true;
}

void BatchView::sendToAria2()
{
    if (!m_aria2 || m_aria2->running())
        return;
    // Each address as its server names it; the same file through several links once.
    std::vector<std::string> uris;
    SeenTexts seen;
    for (const BatchEntry& entry : entries()) {
        if (entry.address.empty())
            continue;
        std::string uri = SendableAddress(entry.link.text, m_services.codePage);
        if (!uri.empty() && seen.insert(std::u16string(uri.begin(), uri.end())))
            uris.push_back(std::move(uri));
    }
    if (uris.empty())
        return;
    const int total = static_cast<int>(uris.size());
    if (!m_aria2->start(std::move(uris))) {
        m_status->setText(QStringLiteral("无法发送到 aria2"));
        return;
    }
    m_status->setText(QStringLiteral("正在发送到 aria2：0 / %1").arg(total));
    updateSummary();
}

void BatchView::aria2Finished(const Aria2BatchOutcome& outcome)
{
    updateSummary();
    if (outcome.failure && outcome.failure->status == Aria2Status::Aborted)
        return;
    QString status = QStringLiteral("已发送 %1 个地址到 aria2").arg(outcome.accepted);
    if (outcome.failure)
        status += QStringLiteral("，%1 个未被接受").arg(outcome.sent - outcome.accepted);
    m_status->setText(status);
    if (!outcome.failure)
        return;
    Message message;
    AppendUtf8(Aria2FailureText(*outcome.failure, m_services.aria2.rpcUrl), message.text);
    message.icon = MessageIcon::Exclamation;
    m_services.messageBox.show(message);
}

void BatchView::chooseFileAndSave()
{
    const QString path =
        m_services.chooseSaveFile
            ? m_services.chooseSaveFile(this)
            : QFileDialog::getSaveFileName(this, QStringLiteral("保存真实地址"),
                                           QStringLiteral("links.txt"),
                                           QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        saveAddresses(path);
}

} // namespace kolvenar
