// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariant>

namespace kolvenar {

/// Where a host keeps a control's saved settings.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;

    /// The value saved under `key`, or `defaultValue` when nothing is saved there.
    virtual QVariant read(const QString& key, const QVariant& defaultValue) const = 0;

    /// Saves `value` under `key`; saves nothing (and forgets an earlier value)
    /// when `value` equals `defaultValue`, so that reading gives the default back.
    virtual void write(const QString& key, const QVariant& value, const QVariant& defaultValue) = 0;
};

} // namespace kolvenar
