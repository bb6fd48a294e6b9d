// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"
#include "tests/fakes/scriptedmessagebox.h"
#include "platform/qt/trayicon.h"
#include "platform/qt/urlopener.h"

#include <QIcon>
#include <QStringList>
#include <deque>
#include <ostream>
#include <vector>

/// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kolvenar::testing {

/// Keeps every link handed to it; says the desktop has `handler` for every scheme.
class RecordingUrlOpener final : public UrlOpener {
public:
    SchemeHandler handlerFor(const QString&) override { return handler; }
    void open(const QString& link) override { links.push_back(link); }
    SchemeHandler handler = SchemeHandler::Other;
    QStringList links;
};

/// A notification area that exists (or not) as the test says; the test emits the
/// activation signals itself.
class FakeTrayIcon final : public TrayIcon {
public:
    bool isAvailable() const override { return available; }
    void install(const QIcon& icon, const QString& tip) override
    {
        ++installs;
        installed = true;
        lastIcon = icon;
        lastTip = tip;
    }
    void remove() override { installed = false; }
    bool isInstalled() const override { return installed; }

    bool available = true;
    bool installed = false;
    int installs = 0;
    QIcon lastIcon;
    QString lastTip;
};

/// A session that never answers; Form1 only keeps it.
class IdleHttpClient final : public net::HttpClient {
public:
    net::HttpResponse perform(const net::HttpRequest&) override
    {
        net::HttpResponse response;
        response.error = net::HttpError::ConnectFailed;
        return response;
    }
};

} // namespace kolvenar::testing
