// SPDX-License-Identifier: MIT
#include "ui/batchview.h"

#include "core/linkcodecs.h"
#include "core/seentexts.h"
#include "handoff/originalbytes.h"
#include "platform/messagebox.h"
#include "platform/qt/clipboard.h"
#include "text/utf8.h"
#include "ui/aria2batchsender.h"
#include "ui/batchchecker.h"
#include "ui/batchlistmodel.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace kolvenar {

namespace {

/// Typing into a long text rescans it once the typing pauses, not on every key.
constexpr int kRescanDelayMilliseconds = 250;

/// The choices of "linkFormat": the four formats, then the plain addresses.
constexpr std::array<std::optional<LinkFormat>, 5> kFormatChoices = {
    LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ, LinkFormat::RayFile, std::nullopt};

/// What the check asks for a row: its real address as its server names it, read in the
/// encoding of the link's payload (a plain address: UTF-8); nothing for a row without one.
std::optional<CheckTarget> CheckTargetOf(const BatchRowView& entry, const CodePage& codePage)
{
    if (entry.address.empty())
        return std::nullopt;
    PayloadText address;
    if (entry.link.format) {
        // The link is decoded again because the request needs the payload's encoding along with
        // its text.
        address = DecodeLinkRead(*entry.link.format, entry.link.text, codePage);
        if (!IsRealAddress(address.text))
            return std::nullopt;
    } else {
        address.text = entry.link.text;
        address.encoding = TextEncoding::Utf8;
    }
    CheckTarget target{PercentEncodeAddress(address.text, address.encoding, codePage),
                       address.encoding};
    if (target.address.empty())
        return std::nullopt;
    return target;
}

} // namespace

// The widgets are built in dependency order: m_aria2 before the visibility of m_sendOk is decided,
// and m_checker and the buttons before updateSummary() runs, as it uses them.
BatchView::BatchView(BatchViewServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("batchView"));
    setWindowTitle(tr("批量链接"));
    // A dialog is a window of its own and does not take its parent's font by itself.
    if (parent)
        setFont(parent->font());
    setSizeGripEnabled(true);

    auto* inputLabel = new QLabel(tr("粘贴或输入含有链接的文本(&T)："), this);
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(QStringLiteral("batchInput"));
    m_input->setPlaceholderText(tr("例如下载页面上的链接列表；列表随即改为这里的链接"));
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
    m_list->header()->resizeSection(BatchListModel::StateColumn, 72);
    m_list->header()->resizeSection(BatchListModel::SizeColumn, 72);
    m_list->header()->resizeSection(BatchListModel::NameColumn, 160);
    // The check's columns stand empty until a check is asked for.
    for (int column :
         {BatchListModel::StateColumn, BatchListModel::SizeColumn, BatchListModel::NameColumn})
        m_list->header()->hideSection(column);
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Only the state column sorts; a click on another header leaves the rows where they are.
        if (section != BatchListModel::StateColumn)
            return;
        const bool again = m_list->header()->isSortIndicatorShown() &&
                           m_list->header()->sortIndicatorSection() == section &&
                           m_list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        sortByState(again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    auto* copySelected = new QAction(tr("复制所选真实地址"), m_list);
    copySelected->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list has the focus, so Ctrl+C in the input box still
    // copies the text selected there.
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(copySelected);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copySelected, &QAction::triggered, this, &BatchView::copySelectedAddresses);

    m_copyAddresses = new QPushButton(tr("复制全部真实地址(&C)"), this);
    m_copyAddresses->setObjectName(QStringLiteral("copyAddresses"));
    m_copyAddresses->setDefault(true);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("linkFormat"));
    // The items stay blank here; updateSummary() writes each text with its count, in the order of
    // kFormatChoices.
    for (size_t i = 0; i < kFormatChoices.size(); ++i)
        m_format->addItem(QString());
    m_copyLinks = new QPushButton(tr("复制该格式链接(&L)"), this);
    m_copyLinks->setObjectName(QStringLiteral("copyLinks"));
    m_save = new QPushButton(tr("保存真实地址(&S)..."), this);
    m_save->setObjectName(QStringLiteral("saveAddresses"));
    m_sendAria2 = new QPushButton(tr("发送全部到 aria2(&R)"), this);
    m_sendAria2->setObjectName(QStringLiteral("sendToAria2"));
    m_sendAria2->setVisible(!m_services.aria2.rpcUrl.empty());
    // m_aria2 is created only when there is an RPC address; the code that sends or enables sending
    // tests it for null first.
    if (!m_services.aria2.rpcUrl.empty()) {
        m_aria2 = new Aria2BatchSender(m_services.aria2, this);
        connect(m_aria2, &Aria2BatchSender::progress, this, [this](int sent, int total) {
            m_status->setText(tr("正在发送到 aria2：%1 / %2").arg(sent).arg(total));
        });
        connect(m_aria2, &Aria2BatchSender::finished, this, &BatchView::aria2Finished);
    }
    connect(m_sendAria2, &QPushButton::clicked, this, &BatchView::sendToAria2);

    m_check = new QPushButton(tr("检查链接(&K)"), this);
    m_check->setObjectName(QStringLiteral("checkLinks"));
    m_stop = new QPushButton(tr("停止"), this);
    m_stop->setObjectName(QStringLiteral("stopCheck"));
    m_stop->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("checkProgress"));
    m_progress->setFormat(QStringLiteral("%v / %m"));
    // A range of 0 to 0 would make the bar show a busy animation.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setVisible(false);
    m_keepOk = new QPushButton(tr("只保留可下载的"), this);
    m_keepOk->setObjectName(QStringLiteral("keepDownloadable"));
    m_sendOk = new QPushButton(tr("发送可下载的到 aria2"), this);
    m_sendOk->setObjectName(QStringLiteral("sendDownloadable"));
    m_sendOk->setVisible(m_aria2 != nullptr);
    m_checker = new BatchChecker(m_services.codePage, this);
    connect(m_checker, &BatchChecker::checked, this, &BatchView::checked);
    connect(m_checker, &BatchChecker::finished, this, &BatchView::checkFinished);
    connect(m_check, &QPushButton::clicked, this, &BatchView::checkLinks);
    connect(m_stop, &QPushButton::clicked, this, &BatchView::stopCheck);
    connect(m_keepOk, &QPushButton::clicked, this, &BatchView::keepDownloadable);
    connect(m_sendOk, &QPushButton::clicked, this, &BatchView::sendDownloadableToAria2);

    auto* close = new QPushButton(tr("关闭"), this);
    close->setAutoDefault(false);
    connect(m_copyAddresses, &QPushButton::clicked, this, &BatchView::copyAddresses);
    connect(m_copyLinks, &QPushButton::clicked, this, &BatchView::copyLinks);
    connect(m_save, &QPushButton::clicked, this, &BatchView::chooseFileAndSave);
    // reject() ends in done(), which cancels a running check.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the items were added: the first one moves the index from -1 to 0, and
    // updateSummary() would then run on buttons and a checker not yet created.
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

    auto* checkButtons = new QHBoxLayout;
    checkButtons->addWidget(m_check);
    checkButtons->addWidget(m_stop);
    checkButtons->addWidget(m_progress, 1);
    checkButtons->addWidget(m_keepOk);
    checkButtons->addWidget(m_sendOk);
    checkButtons->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputLabel);
    layout->addWidget(m_input, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 3);
    layout->addLayout(checkButtons);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    m_rescanTimer = new QTimer(this);
    m_rescanTimer->setObjectName(QStringLiteral("batchRescanTimer"));
    m_rescanTimer->setSingleShot(true);
    m_rescanTimer->setInterval(kRescanDelayMilliseconds);
    connect(m_rescanTimer, &QTimer::timeout, this, &BatchView::rescan);
    // Each change starts the interval over, so keys at 0, 100 and 200 ms lead to one rescan at
    // about 450 ms. qOverload picks the start() that takes no interval.
    connect(m_input, &QPlainTextEdit::textChanged, m_rescanTimer, qOverload<>(&QTimer::start));

    resize(780, 500);
    updateSummary();
}

BatchView::~BatchView() = default;

const BatchRows& BatchView::entries() const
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
        // clear() would emit textChanged and start the timer; 250 ms later rescan() would replace
        // the new list with that of the empty box.
        const QSignalBlocker blocker(m_input);
        m_input->clear();
    }
    showLinksOf(text);
}

void BatchView::rescan()
{
    showLinksOf(m_input->toPlainText());
}

void BatchView::showLinksOf(QString text)
{
    // The answers of a check stand for the rows it was asked for.
    m_checker->cancel();
    m_progress->setVisible(false);
    // New rows come in the order of the text, so an arrow from an earlier sort would be wrong.
    m_list->header()->setSortIndicatorShown(false);
    // The rows view the text itself, which they keep: the text is not copied again.
    auto kept = std::make_shared<const QString>(std::move(text));
    // The view points into the QString that `kept` owns. Moving the shared pointer in the next
    // statement passes on the ownership, not the characters, so the view stays valid as long as
    // the rows hold it.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(kept->utf16()),
                                   static_cast<size_t>(kept->size()));
    m_model->setEntries(ResolveRows(view, std::move(kept), m_services.codePage));
    m_status->clear();
    updateSummary();
}

// Recounts the whole list and derives the labels and buttons from it. Call it after any change to
// the rows, the answers or the running state of the checker or the aria2 sender, or the buttons go
// on showing the former state.
void BatchView::updateSummary()
{
    const BatchRows& all = entries();
    qsizetype undecodable = 0;
    std::array<qsizetype, kFormatChoices.size()> ofChoice{};
    for (size_t row = 0; row < all.size(); ++row) {
        undecodable += all.addressOf(row).empty();
        const std::optional<LinkFormat> format = all.formatOf(row);
        // Two empty optionals compare equal, so plain addresses are counted by the last choice.
        // Each comparison adds 0 or 1.
        for (size_t i = 0; i < kFormatChoices.size(); ++i)
            ofChoice[i] += format == kFormatChoices[i];
    }
    QString summary = tr("找到 %1 个链接").arg(all.size());
    if (undecodable > 0)
        summary += tr("，其中 %1 个无法解码").arg(undecodable);
    m_summary->setText(summary);

    // QT_TR_NOOP only marks the texts for translation; tr() below looks them up. Their order has
    // to match kFormatChoices, as both are read with the same index.
    static constexpr std::array<const char*, 5> kChoiceNames = {
        QT_TR_NOOP("迅雷链接"), QT_TR_NOOP("快车链接"), QT_TR_NOOP("旋风链接"),
        QT_TR_NOOP("RayFile链接"), QT_TR_NOOP("普通地址")};
    for (size_t i = 0; i < kFormatChoices.size(); ++i) {
        m_format->setItemText(static_cast<int>(i),
                              tr(kChoiceNames[i]) + tr("（%1）").arg(ofChoice[i]));
    }
    const bool anyAddress = static_cast<qsizetype>(all.size()) > undecodable;
    m_copyAddresses->setEnabled(anyAddress);
    m_save->setEnabled(anyAddress);
    m_sendAria2->setEnabled(anyAddress && m_aria2 && !m_aria2->running());
    const bool running = checking();
    m_check->setEnabled(anyAddress && !running);
    m_stop->setEnabled(running);
    bool anyDownloadable = false;
    bool anyAnswer = false;
    // The loop may stop at the first downloadable row, because that row has set anyAnswer as well.
    for (int row = 0; row < m_model->rowCount() && !anyDownloadable; ++row) {
        const std::optional<LinkState> state = m_model->stateOf(row);
        anyAnswer = anyAnswer || state;
        anyDownloadable = state == LinkState::Ok;
    }
    // Any answer enables this, even if no row is Ok; the list then ends up empty.
    m_keepOk->setEnabled(anyAnswer && !running);
    m_sendOk->setEnabled(anyDownloadable && m_aria2 && !m_aria2->running());
    const auto choice = static_cast<size_t>(std::max(0, m_format->currentIndex()));
    m_copyLinks->setEnabled(ofChoice[choice] > 0);
}

void BatchView::putOnClipboard(const std::vector<std::u16string>& lines, const QString& done)
{
    // With nothing to copy, the clipboard keeps what it holds.
    if (lines.empty())
        return;
    // As every copy action of the window: clear first, then write.
    m_services.clipboard.clear();
    m_services.clipboard.setText(QString::fromStdU16String(JoinLines(lines)));
    m_status->setText(done.arg(lines.size()));
}

void BatchView::copyAddresses()
{
    putOnClipboard(BatchAddresses(entries()), tr("已复制 %1 个真实地址到剪贴板"));
}

void BatchView::copyLinks()
{
    const int choice = std::max(0, m_format->currentIndex());
    putOnClipboard(BatchLinks(entries(), kFormatChoices[static_cast<size_t>(choice)]),
                   tr("已复制 %1 个链接到剪贴板"));
}

void BatchView::copySelectedAddresses()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // Without a selection the action copies the whole list.
    if (rows.isEmpty()) {
        copyAddresses();
        return;
    }
    // The set puts the rows into list order, whatever order they were selected in: rows 7, 2 and 5
    // are copied as 2, 5, 7.
    std::set<int> chosen;
    for (const QModelIndex& row : rows)
        chosen.insert(row.row());
    const std::vector<size_t> selected(chosen.begin(), chosen.end());
    putOnClipboard(BatchAddresses(entries(), selected), tr("已复制 %1 个真实地址到剪贴板"));
}

bool BatchView::saveAddresses(const QString& path)
{
    const std::vector<std::u16string> addresses = BatchAddresses(entries());
    std::string bytes;
    for (const std::u16string& address : addresses) {
        AppendUtf16(address, bytes);
        bytes.push_back('\n');
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure; a short write counts as one.
    // Without the Text flag the newlines are written as they are on every platform.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved) {
        Message message;
        message.text = tr("无法保存文件：%1").arg(path).toStdU16String();
        message.icon = MessageIcon::Exclamation;
        m_services.messageBox.show(message);
        return false;
    }
    m_status->setText(tr("已将 %1 个真实地址保存到 %2").arg(addresses.size()).arg(path));
    return true;
}

// Names are kept by the link's exact text, not by row, so they hold through sorting and dropping;
// a second name for a link replaces the first.
void BatchView::setKnownName(const std::u16string& link, std::string name)
{
    m_knownNames[link] = std::move(name);
}

std::string BatchView::knownName(std::u16string_view link) const
{
    const auto known = m_knownNames.find(link);
    // An empty string stands for no known name; sendRows() relies on that to go on to the server's
    // name.
    return known == m_knownNames.end() ? std::string() : known->second;
}

void BatchView::sendToAria2()
{
    sendRows([](int) { return true; });
}

void BatchView::sendDownloadableToAria2()
{
    sendRows([this](int row) { return m_model->stateOf(row) == LinkState::Ok; });
}

void BatchView::sendRows(const std::function<bool(int row)>& take)
{
    if (!m_aria2 || m_aria2->running())
        return;
    // Each address as its server names it; the same file through several links once.
    // Each saved under its name as the user reads it.
    std::vector<Aria2Download> downloads;
    SeenTexts seen;
    const BatchRows& rows = entries();
    for (size_t row = 0; row < rows.size(); ++row) {
        const BatchRowView entry = rows[row];
        if (entry.address.empty() || !take(static_cast<int>(row)))
            continue;
        std::string name = knownName(entry.link.text);
        // A name set for the link goes first, then one from the server. A name merely read off the
        // address is not used, so `name` may stay empty.
        if (name.empty())
            name = m_model->serverNameOf(static_cast<int>(row));
        Aria2Download download = SendableDownload(entry.link.text, m_services.codePage, name);
        // Downloads are compared by uri, so with two links to one file the first row and its name
        // win. The characters are widened one by one just to form the key.
        if (!download.uri.empty() &&
            seen.insert(std::u16string(download.uri.begin(), download.uri.end())))
            downloads.push_back(std::move(download));
    }
    if (downloads.empty())
        return;
    // Taken before the move below, which gives the contents of `downloads` away.
    const int total = static_cast<int>(downloads.size());
    if (!m_aria2->start(std::move(downloads))) {
        m_status->setText(tr("无法发送到 aria2"));
        return;
    }
    m_status->setText(tr("正在发送到 aria2：0 / %1").arg(total));
    updateSummary();
}

bool BatchView::checking() const
{
    return m_checker->running();
}

void BatchView::showCheckColumns()
{
    for (int column :
         {BatchListModel::StateColumn, BatchListModel::SizeColumn, BatchListModel::NameColumn})
        m_list->header()->showSection(column);
}

void BatchView::checkLinks()
{
    // Each address once, however many rows stand for it; a row's id names it whatever
    // happens to the rows' order meanwhile.
    std::vector<CheckTarget> targets;
    std::unordered_map<std::string, std::vector<std::uint32_t>> rowsOf;
    // Points at the map's keys, in the order of `targets`. Pointers to elements of an
    // unordered_map survive rehashing, so later insertions do not break them.
    std::vector<const std::string*> order;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        std::optional<CheckTarget> target =
            CheckTargetOf(entries()[static_cast<size_t>(row)], m_services.codePage);
        if (!target)
            continue;
        // try_emplace copies the address as the key, so the target can still be moved into
        // `targets` below.
        auto [at, added] = rowsOf.try_emplace(target->address);
        at->second.push_back(m_model->idOf(row));
        if (added) {
            order.push_back(&at->first);
            targets.push_back(std::move(*target));
        }
    }
    if (targets.empty())
        return;
    m_targetRows.clear();
    // The ids of all targets lie in one vector, and target t owns those from m_targetStart[t] up
    // to but not including m_targetStart[t + 1]. If address A stands for ids 0 and 2 and B for id
    // 1, m_targetRows is {0, 2, 1} and m_targetStart is {0, 2, 3}.
    m_targetStart.assign(1, 0);
    for (const std::string* address : order) {
        const std::vector<std::uint32_t>& rows = rowsOf.at(*address);
        m_targetRows.insert(m_targetRows.end(), rows.begin(), rows.end());
        m_targetStart.push_back(static_cast<std::uint32_t>(m_targetRows.size()));
    }
    const int total = static_cast<int>(targets.size());
    if (!m_checker->start(std::move(targets))) {
        m_status->setText(tr("无法检查链接：网络不可用"));
        return;
    }
    m_answered = 0;
    showCheckColumns();
    // Counts addresses, not rows; the maximum serves later as the total in the status texts.
    m_progress->setRange(0, total);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_status->setText(tr("正在检查链接：0 / %1").arg(total));
    updateSummary();
}

void BatchView::checked(int target, const LinkCheckResult& result)
{
    const auto at = static_cast<size_t>(target);
    // The closing entry of m_targetStart makes the upper bound of the last target readable; a
    // number just past the last target is ignored.
    if (at + 1 >= m_targetStart.size())
        return;
    // One answer goes to every row of the address. Ids whose row is gone are skipped by
    // setResult().
    for (std::uint32_t i = m_targetStart[at]; i < m_targetStart[at + 1]; ++i)
        m_model->setResult(m_targetRows[i], result);
    ++m_answered;
    m_progress->setValue(m_answered);
    // updateSummary(), which walks the whole list, is left to checkFinished().
    m_status->setText(tr("正在检查链接：%1 / %2").arg(m_answered).arg(m_progress->maximum()));
}

void BatchView::checkFinished(bool cancelled)
{
    int downloadable = 0;
    // Links are counted here, while m_answered counts addresses: if two links share one
    // downloadable address, the text says 1 address checked and 2 links downloadable.
    for (int row = 0; row < m_model->rowCount(); ++row)
        downloadable += m_model->stateOf(row) == LinkState::Ok;
    m_status->setText(
        cancelled
            ? tr("已停止检查：已检查 %1 / %2 个地址").arg(m_answered).arg(m_progress->maximum())
            : tr("已检查 %1 个地址，%2 个链接可下载").arg(m_answered).arg(downloadable));
    // The checker's running() must be false by now for the check button to come back and the stop
    // button to go off.
    updateSummary();
}

void BatchView::stopCheck()
{
    m_checker->cancel();
}

void BatchView::sortByState(Qt::SortOrder order)
{
    // Sorting may happen during a check, as answers find their rows by id.
    m_model->sortByState(order);
    m_list->header()->setSortIndicator(BatchListModel::StateColumn, order);
    m_list->header()->setSortIndicatorShown(true);
}

void BatchView::keepDownloadable()
{
    // Rows still waiting for an answer would be dropped as not downloadable.
    if (checking())
        return;
    m_model->keepDownloadable();
    updateSummary();
}

void BatchView::done(int result)
{
    // The close button, Escape and the window's close box all end here through reject(). The check
    // is cancelled before the dialog closes, because a view with WA_DeleteOnClose is deleted
    // afterwards.
    m_checker->cancel();
    QDialog::done(result);
}

void BatchView::aria2Finished(const Aria2BatchOutcome& outcome)
{
    // Comes before the early returns, so that the buttons are refreshed after an aborted batch
    // too.
    updateSummary();
    if (outcome.failure && outcome.failure->status == Aria2Status::Aborted)
        return;
    QString status = tr("已发送 %1 个地址到 aria2").arg(outcome.accepted);
    // With total 12, sent 10 and accepted 7 the text reports 7 sent, 3 not accepted and, if `end`
    // is set, 2 not sent.
    if (outcome.sent > outcome.accepted)
        status += tr("，%1 个未被接受").arg(outcome.sent - outcome.accepted);
    if (outcome.end)
        status += tr("，%1 个未发送").arg(outcome.total - outcome.sent);
    m_status->setText(status);
    if (!outcome.failure)
        return;
    // aria2 gone: one message for the whole list; else aria2's first refusal.
    Message message;
    AppendUtf8(outcome.end ? Aria2BatchEndText(outcome, m_services.aria2.rpcUrl)
                           : Aria2FailureText(*outcome.failure, m_services.aria2.rpcUrl),
               message.text);
    message.icon = MessageIcon::Exclamation;
    m_services.messageBox.show(message);
}

void BatchView::chooseFileAndSave()
{
    // chooseSaveFile, when set, takes the place of the file dialog.
    const QString path =
        m_services.chooseSaveFile
            ? m_services.chooseSaveFile(this)
            : QFileDialog::getSaveFileName(this, tr("保存真实地址"), QStringLiteral("links.txt"),
                                           tr("文本文件 (*.txt);;所有文件 (*)"));
    // An empty path means that no file was chosen. saveAddresses() reports its own failures, so
    // its result is not needed here.
    if (!path.isEmpty())
        saveAddresses(path);
}

} // namespace kolvenar
