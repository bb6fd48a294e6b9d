// SPDX-License-Identifier: MIT
#include "ui/batchlistmodel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <numeric>

namespace kolvenar {

namespace {

/// Where a state sorts: 可下载 first, then the failures from the likely lasting to the
/// likely passing, rows without an answer last.
int StateRank(std::optional<LinkState> state)
{
    // The rank is the enumerator's own value, so the order in which LinkState declares its states
    // is the sort order. A row without an answer gets one more than Unknown, which puts it after
    // rows that were checked and came out Unknown.
    return state ? static_cast<int>(*state) : static_cast<int>(LinkState::Unknown) + 1;
}

} // namespace

BatchListModel::BatchListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Ids are numbered anew here, so an id from before the call now names a different row; a check
// still running has to be cancelled first.
void BatchListModel::setEntries(BatchRows entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    // Swapping with a temporary gives the memory back, which clear() would not. The empty vector
    // also means that no row has an answer.
    std::vector<Checked>().swap(m_checked);
    m_ids.resize(m_entries.size());
    std::iota(m_ids.begin(), m_ids.end(), std::uint32_t{0});
    m_ids.shrink_to_fit();
    // One slot per id given out for these entries. It keeps this size when rows are dropped, so
    // old ids stay valid indexes.
    m_rowOfId.assign(m_ids.size(), -1);
    m_rowOfId.shrink_to_fit();
    indexIds();
    endResetModel();
}

void BatchListModel::indexIds()
{
    // Ids that no longer occur in m_ids must read -1. With three entries and the middle one
    // dropped, m_ids is {0, 2} and m_rowOfId becomes {0, -1, 1}.
    std::fill(m_rowOfId.begin(), m_rowOfId.end(), -1);
    for (size_t row = 0; row < m_ids.size(); ++row)
        m_rowOfId[m_ids[row]] = static_cast<std::int32_t>(row);
}

void BatchListModel::setResult(std::uint32_t id, const LinkCheckResult& result)
{
    if (id >= m_rowOfId.size() || m_rowOfId[id] < 0)
        return;
    const int row = m_rowOfId[id];
    if (m_checked.empty())
        m_checked.resize(m_entries.size());
    Checked& checked = m_checked[static_cast<size_t>(row)];
    checked = {result.name, result.size, result.state, true,
               result.nameSource == NameSource::Server};
    // One range covers the state, size and name cells because Column declares these three side by
    // side; moving one of them away from the others needs a change here.
    emit dataChanged(index(row, StateColumn), index(row, NameColumn));
}

const BatchListModel::Checked* BatchListModel::checkedOf(size_t row) const
{
    if (row >= m_checked.size() || !m_checked[row].answered)
        return nullptr;
    return &m_checked[row];
}

std::optional<LinkState> BatchListModel::stateOf(int row) const
{
    const Checked* checked = checkedOf(static_cast<size_t>(row));
    return checked ? std::optional(checked->state) : std::nullopt;
}

const std::string& BatchListModel::nameOf(int row) const
{
    // The function returns a reference, so the empty name needs an object that outlives the call.
    // A reference into m_checked holds only until the rows are next set, sorted or dropped.
    static const std::string kNone;
    const Checked* checked = checkedOf(static_cast<size_t>(row));
    return checked ? checked->name : kNone;
}

const std::string& BatchListModel::serverNameOf(int row) const
{
    static const std::string kNone;
    const Checked* checked = checkedOf(static_cast<size_t>(row));
    return checked && checked->nameFromServer ? checked->name : kNone;
}

void BatchListModel::reorder(const std::vector<size_t>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of `order`, which must name every old row exactly once. For {2, 0, 1}, old row 2
    // goes to 0, row 0 to 1 and row 1 to 2, so newRowOf is {1, 2, 0}.
    std::vector<int> newRowOf(order.size());
    for (size_t row = 0; row < order.size(); ++row)
        newRowOf[order[row]] = static_cast<int>(row);
    // Persistent indexes, the selection's among them, do not follow moved rows by themselves; they
    // are remapped between the two layout signals.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.push_back(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);

    // The rows are gathered into new vectors, since moving within the old ones would overwrite
    // rows still to be read.
    std::vector<Checked> checked;
    std::vector<std::uint32_t> ids;
    ids.reserve(order.size());
    if (!m_checked.empty())
        checked.reserve(order.size());
    for (size_t old : order) {
        ids.push_back(m_ids[old]);
        if (!m_checked.empty())
            checked.push_back(std::move(m_checked[old]));
    }
    m_entries.reorder(order);
    m_checked = std::move(checked);
    m_ids = std::move(ids);
    indexIds();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BatchListModel::sortByState(Qt::SortOrder order)
{
    std::vector<size_t> rows(m_entries.size());
    std::iota(rows.begin(), rows.end(), size_t{0});
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        const int rankA = StateRank(stateOf(static_cast<int>(a)));
        const int rankB = StateRank(stateOf(static_cast<int>(b)));
        // Descending swaps the comparison instead of reversing the result, so equal ranks stay in
        // their former order both ways.
        return order == Qt::AscendingOrder ? rankA < rankB : rankA > rankB;
    });
    reorder(rows);
}

void BatchListModel::keepDownloadable()
{
    beginResetModel();
    std::vector<size_t> keptRows;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        // An empty optional does not equal Ok, so rows without an answer are dropped too.
        if (stateOf(static_cast<int>(row)) == LinkState::Ok)
            keptRows.push_back(row);
    }
    const size_t kept = keptRows.size();
    // Kept rows ascend, so each stays in place or moves nearer the front, and no row is
    // overwritten before it is read. For keptRows {1, 3}, row 1 goes to 0, then row 3 to 1.
    for (size_t at = 0; at < kept; ++at) {
        const size_t row = keptRows[at];
        if (at != row) { // a row moved onto itself would be left empty
            m_checked[at] = std::move(m_checked[row]);
            m_ids[at] = m_ids[row];
        }
    }
    m_entries.reorder(keptRows);
    m_checked.resize(std::min(kept, m_checked.size()));
    m_ids.resize(kept);
    indexIds();
    endResetModel();
}

int BatchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int BatchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BatchListModel::formatName(std::optional<LinkFormat> format)
{
    if (!format)
        return tr("地址");
    switch (*format) {
    case LinkFormat::Thunder:
        return tr("迅雷");
    case LinkFormat::FlashGet:
        return tr("快车");
    case LinkFormat::QQ:
        return tr("旋风");
    case LinkFormat::RayFile:
        break;
    }
    return QStringLiteral("RayFile");
}

QString BatchListModel::undecodableText()
{
    return tr("（无法解码）");
}

QString BatchListModel::sizeText(long long bytes)
{
    if (bytes < 0)
        return {};
    if (bytes < 1024)
        return tr("%1 字节").arg(bytes);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    // Stops at the last unit, so a huge size cannot run past kUnits. 20971520 bytes start as
    // 20480.0 KB and after one more division read "20.0 MB".
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(kUnits[unit]));
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<size_t>(index.row());
    const BatchRowView entry = m_entries[row];
    const bool undecodable = entry.address.empty();
    const auto text = [](std::u16string_view view) {
        return QString(reinterpret_cast<const QChar*>(view.data()),
                       static_cast<qsizetype>(view.size()));
    };
    const Checked* checked = checkedOf(row);
    switch (role) {
    // Tooltips carry the same text as the cell, so text elided in a narrow column can still be
    // read.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case FormatColumn:
            return formatName(entry.link.format);
        case StateColumn: {
            if (!checked)
                return {};
            const std::string_view text = LinkStateText(checked->state);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        case SizeColumn:
            return checked ? sizeText(checked->size) : QString();
        case NameColumn:
            return checked ? QString::fromStdString(checked->name) : QString();
        case LinkColumn:
            return text(entry.link.text);
        case AddressColumn:
            return undecodable ? undecodableText() : text(entry.address);
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Qt::ForegroundRole:
        if (index.column() == AddressColumn && undecodable)
            return QBrush(QColor(0xC0, 0, 0));
        if (index.column() == StateColumn && checked && checked->state != LinkState::Ok)
            return QBrush(QColor(0xC0, 0, 0));
        break;
    }
    return {};
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FormatColumn:
        return tr("格式");
    case StateColumn:
        return tr("状态");
    case SizeColumn:
        return tr("大小");
    case NameColumn:
        return tr("文件名");
    case LinkColumn:
        return tr("链接");
    case AddressColumn:
        return tr("真实地址");
    }
    return {};
}

} // namespace kolvenar
