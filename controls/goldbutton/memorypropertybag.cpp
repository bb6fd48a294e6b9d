// SPDX-License-Identifier: MIT
#include "controls/goldbutton/memorypropertybag.h"

namespace kolvenar {

QVariant MemoryPropertyBag::read(const QString& key, const QVariant& defaultValue) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? defaultValue : *it;
}

void MemoryPropertyBag::write(const QString& key, const QVariant& value,
                              const QVariant& defaultValue)
{
    if (value == defaultValue) {
        // A stale value from an earlier write would otherwise read back instead of the default.
        m_values.remove(key);
        return;
    }
    m_values.insert(key, value);
}

void MemoryPropertyBag::set(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
}

bool MemoryPropertyBag::contains(const QString& key) const
{
    return m_values.contains(key);
}

QVariant MemoryPropertyBag::value(const QString& key) const
{
    return m_values.value(key);
}

QStringList MemoryPropertyBag::keys() const
{
    return m_values.keys();
}

} // namespace kolvenar
