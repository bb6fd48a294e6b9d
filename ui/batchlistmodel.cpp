// SPDX-License-Identifier: MIT
#include "ui/batchlistmodel.h"

#include <QBrush>
#include <QColor>

namespace kolvenar {

// Serves a list of batch entries to a Qt view as a flat table of three columns, making each cell
// from the stored entry when it is asked for. The list is only ever replaced whole, inside a model
// reset, and rows are read from it afterwards. An entry with an empty address counts as
// undecodable, and both its text and its colour follow from that.
BatchListModel::BatchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void BatchListModel::setEntries(std::vector<BatchEntry> entries)
{
    // The swap must stand between the two reset calls: views drop their indexes and selection
    // there and would otherwise keep rows of the old list.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int BatchListModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent has no rows, as Qt asks of a table model.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int BatchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BatchListModel::formatName(std::optional<LinkFormat> format)
{
    if (!format)
        return QStringLiteral("地址");
    switch (*format) {
    case LinkFormat::Thunder:
        return QStringLiteral("迅雷");
    case LinkFormat::FlashGet:
        return QStringLiteral("快车");
    case LinkFormat::QQ:
        return QStringLiteral("旋风");
    case LinkFormat::RayFile:
        break;
    }
    return QStringLiteral("RayFile");
}

QString BatchListModel::undecodableText()
{
    return QStringLiteral("（无法解码）");
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const
{
    // Refuses a row past the end before it is used as an index into the vector.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const BatchEntry& entry = m_entries[static_cast<size_t>(index.row())];
    const bool undecodable = entry.address.empty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case FormatColumn:
            return formatName(entry.link.format);
        case LinkColumn:
            return QString::fromStdU16String(entry.link.text);
        case AddressColumn:
            return undecodable ? undecodableText() : QString::fromStdU16String(entry.address);
        }
        break;
    case Qt::ForegroundRole:
        if (index.column() == AddressColumn && undecodable)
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
        return QStringLiteral("格式");
    case LinkColumn:
        return QStringLiteral("链接");
    case AddressColumn:
        return QStringLiteral("真实地址");
    }
    return {};
}

} // namespace kolvenar
