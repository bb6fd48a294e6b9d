// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"

#include <QAbstractTableModel>

#include <vector>

namespace kolvenar {

/// The rows of the batch view: each link's format, the link and its real address. Cells
/// are made when the view asks for them, so a list of ten thousand costs only the rows
/// on screen.
class BatchListModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchListModel)
public:
    enum Column { FormatColumn, LinkColumn, AddressColumn, ColumnCount };

    explicit BatchListModel(QObject* parent = nullptr);

    void setEntries(std::vector<BatchEntry> entries);
    const std::vector<BatchEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// "迅雷", "快车", "旋风", "RayFile"; a plain address is "地址".
    static QString formatName(std::optional<LinkFormat> format);
    /// What the address column shows for a link that cannot be decoded.
    static QString undecodableText();

private:
    std::vector<BatchEntry> m_entries;
};

} // namespace kolvenar
