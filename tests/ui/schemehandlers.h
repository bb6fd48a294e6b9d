// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kolvenar::testing {

/// A desktop of the test's own, as GIO reads it: empty system folders, desktop entries in
/// a temporary XDG_DATA_HOME and defaults in the user's `mimeapps.list` in a temporary
/// XDG_CONFIG_HOME, no desktop environment named. Each registered handler is a script that
/// records its arguments. GIO reads these folders once per process, so one test (one
/// process under CTest) uses one such desktop.
class FakeSchemeHandlers {
public:
    FakeSchemeHandlers()
    {
        EXPECT_TRUE(m_root.isValid());
        for (const char* dir :
             {"data/applications", "config", "system-data", "system-config", "calls"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(dir));
        QFile script(path("record"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // One file per call: the argument count, then each argument on its own line,
        // renamed into place so that a reader never sees half a file.
        script.write("#!/bin/sh\n"
                     "calls=$(dirname \"$0\")/calls\n"
                     "{ printf '%s' \"$#\"; for a in \"$@\"; do printf '\\n%s' \"$a\"; done; } "
                     "> \"$calls/part.$$\"\n"
                     "mv \"$calls/part.$$\" \"$calls/call.$$\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        set("XDG_DATA_HOME", path("data"));
        set("XDG_CONFIG_HOME", path("config"));
        set("XDG_DATA_DIRS", path("system-data"));
        set("XDG_CONFIG_DIRS", path("system-config"));
        for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION"})
            qunsetenv(name);
    }

    /// Registers a handler entry `desktopId` for `scheme` (also as the default in
    /// mimeapps.list); it records `name` and the text it is given.
    void add(const QString& scheme, const QString& desktopId, const QString& name)
    {
        QFile entry(path("data/applications/" + desktopId));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %1 %u\n"
                                   "MimeType=x-scheme-handler/%3;\n")
                        .arg(name, path("record"), scheme)
                        .toUtf8());
        m_defaults += QStringLiteral("x-scheme-handler/%1=%2\n").arg(scheme, desktopId);
        QFile list(path("config/mimeapps.list"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(("[Default Applications]\n" + m_defaults).toUtf8());
    }

    /// The next recorded call, "count\nname\ntext", or "(no call)" within 10 s.
    QByteArray nextCall()
    {
        QElapsedTimer waited;
        waited.start();
        QDir dir(path("calls"));
        while (waited.elapsed() < 10000) {
            const QStringList calls = dir.entryList({QStringLiteral("call.*")}, QDir::Files);
            if (!calls.isEmpty()) {
                EXPECT_EQ(calls.size(), 1) << "one call at a time";
                QFile file(dir.filePath(calls.first()));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                const QByteArray content = file.readAll();
                file.remove();
                return content;
            }
            QTest::qWait(10);
        }
        return "(no call)";
    }

    QString path(const QString& name) const { return m_root.filePath(name); }

private:
    static void set(const char* name, const QString& value)
    {
        qputenv(name, QFile::encodeName(value));
    }

    QTemporaryDir m_root;
    QString m_defaults;
};

} // namespace kolvenar::testing
