// SPDX-License-Identifier: MIT
#pragma once

#include <QMimeData>
#include <QPointer>

namespace kolvenar {

class GoldButton;

/// The data object of a drag that starts from a GoldButton: a format the
/// container declared without data is asked for through `OLESetData` when
/// the drop target wants it.
class GoldButtonMimeData final : public QMimeData {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoldButtonMimeData)

public:
    explicit GoldButtonMimeData(GoldButton* source);

    /// The clipboard format number of a MIME type (0 when it has none).
    static qint16 DataFormatFor(const QString& mimeType);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QPointer<GoldButton> m_source;
};

} // namespace kolvenar
