// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/propertybag.h"

#include <QMap>
#include <QStringList>

namespace kolvenar {

/// A property bag held in memory: a window's saved settings, or what a test writes.
class MemoryPropertyBag final : public PropertyBag {
public:
    MemoryPropertyBag() = default;

    QVariant read(const QString& key, const QVariant& defaultValue) const override;
    void write(const QString& key, const QVariant& value, const QVariant& defaultValue) override;

    /// Stores `value` under `key` as a saved setting, with no default to compare.
    void set(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    /// The saved value, or an invalid QVariant.
    QVariant value(const QString& key) const;
    /// The saved keys in alphabetical order.
    QStringList keys() const;

private:
    QMap<QString, QVariant> m_values;
};

} // namespace kolvenar
