// SPDX-License-Identifier: MIT
#include "controls/goldbutton/goldbuttonmimedata.h"

#include "controls/goldbutton/goldbutton.h"

namespace kolvenar {

GoldButtonMimeData::GoldButtonMimeData(GoldButton* source) : m_source(source) {}

qint16 GoldButtonMimeData::DataFormatFor(const QString& mimeType)
{
    if (mimeType == QLatin1String("text/plain") ||
        mimeType.startsWith(QLatin1String("text/plain;"))) {
        return 1; // text
    }
    if (mimeType == QLatin1String("application/x-qt-image") ||
        mimeType.startsWith(QLatin1String("image/"))) {
        return 8; // device-independent bitmap
    }
    if (mimeType == QLatin1String("text/uri-list")) {
        return 15; // file list
    }
    if (mimeType == QLatin1String("text/rtf")) {
        return -16639; // rich text
    }
    return 0;
}

namespace {

// A format declared with no data yet comes back empty, as bytes or as text.
bool IsEmpty(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty();
    case QMetaType::QString:
        return value.toString().isEmpty();
    default:
        return false;
    }
}

} // namespace

QVariant GoldButtonMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const QVariant stored = QMimeData::retrieveData(mimeType, type);
    if (IsEmpty(stored) && m_source) {
        qint16 format = DataFormatFor(mimeType);
        // The container supplies the postponed data into this very object.
        emit m_source->OLESetData(const_cast<GoldButtonMimeData*>(this), format);
        if (m_source) {
            emit m_source->oleSetData(format);
        }
        return QMimeData::retrieveData(mimeType, type);
    }
    return stored;
}

} // namespace kolvenar
