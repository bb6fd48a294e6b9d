// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

namespace kolvenar::test {

/// Whether the process maps a file whose path holds `name`.
inline bool Maps(qint64 pid, const std::string& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().toStdString().find(name) != std::string::npos;
}

/// Whether any thread of the process has a child (a request's helper process).
inline bool HasChildren(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace kolvenar::test
