// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"
#include "core/linkcheckresult.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <vector>

namespace kolvenar {

/// The rows of the batch view: each link's format, the link and its real address, and
/// once checked, the state, file name and size its check found. Cells are made when the
/// view asks for them, so a list of ten thousand costs only the rows on screen.
class BatchListModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchListModel)
public:
    enum Column {
        FormatColumn,
        StateColumn,
        SizeColumn,
        NameColumn,
        LinkColumn,
        AddressColumn,
        ColumnCount
    };

    explicit BatchListModel(QObject* parent = nullptr);

    void setEntries(BatchRows entries);
    const BatchRows& entries() const { return m_entries; }

    /// Where the row stood when the entries were set: it names the row however the rows
    /// are sorted or dropped since.
    std::uint32_t idOf(int row) const { return m_ids[static_cast<size_t>(row)]; }
    /// The check's answer for the row that stood at `id`; nothing when that row is gone.
    void setResult(std::uint32_t id, const LinkCheckResult& result);
    /// What the row's check found; nothing before its answer.
    std::optional<LinkState> stateOf(int row) const;
    /// The file name the row's check found (UTF-8); empty when none.
    const std::string& nameOf(int row) const;
    /// The name the check found in the server's answer (or the link itself), else empty:
    /// a name read off the address is the downloader's own choice.
    const std::string& serverNameOf(int row) const;

    /// Rows by state, 可下载 first (descending: last), the rows not checked after all;
    /// rows of one state keep their order.
    void sortByState(Qt::SortOrder order);
    /// Drops every row whose check did not find it downloadable.
    void keepDownloadable();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// "迅雷", "快车", "旋风", "RayFile"; a plain address is "地址".
    static QString formatName(std::optional<LinkFormat> format);
    /// What the address column shows for a link that cannot be decoded.
    static QString undecodableText();
    /// A size as the size column shows it: "512 字节", "1.5 KB", "20.0 MB", …
    static QString sizeText(long long bytes);

private:
    /// What a row's check found; kept only once a check has answered.
    struct Checked {
        std::string name;
        long long size = -1;
        LinkState state = LinkState::Unknown;
        bool answered = false;
        bool nameFromServer = false; // Content-Disposition, or the link itself
    };

    const Checked* checkedOf(size_t row) const;
    /// Puts the rows in `order` (old rows, in their new places); the view's selection
    /// follows its rows.
    void reorder(const std::vector<size_t>& order);
    void indexIds();

    BatchRows m_entries;
    std::vector<Checked> m_checked; // by row; empty until the first answer
    std::vector<std::uint32_t> m_ids;
    std::vector<std::int32_t> m_rowOfId; // -1: the row was dropped
};

} // namespace kolvenar
