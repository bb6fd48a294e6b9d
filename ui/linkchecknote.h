// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcheck.h"
#include "core/payloadtext.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kolvenar {

class CodePage;
class TitleNote;
struct LinkCheckResult;
struct Settings;

/// The note a check gives: "链接可下载，大小 1.5 MB" and the like.
QString LinkCheckNoteText(const LinkCheckResult& result);

/// What ConvertedLinkCheck uses of the window. The referenced objects outlive it.
struct ConvertedLinkCheckServices {
    TitleNote& titleNote;
    const Settings& settings; // checkLinks, read each time
    const CodePage& codePage;
    /// The window's HTTP session as it stands now; null when there is none.
    std::function<net::HttpClient*()> httpSession;
};

/// With checkLinks on, asks the server of each newly converted real address for its state
/// and size on a worker thread, and says what it found in the title area. A newer
/// address calls off the check of the one before; nothing is asked with the setting off.
class ConvertedLinkCheck final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConvertedLinkCheck)
public:
    ConvertedLinkCheck(ConvertedLinkCheckServices services, QObject* parent);
    /// Calls off a check under way and waits for its worker.
    ~ConvertedLinkCheck() override;

    void setOptions(const LinkCheckOptions& options) { m_options = options; }

    /// After a tick: Text1 holds `address`, read as `encoding`.
    void afterTick(const std::u16string& address, TextEncoding encoding);

signals:
    /// A check has been shown (for tests).
    void shown(const QString& note);

private:
    void stop();

    ConvertedLinkCheckServices m_services;
    LinkCheckOptions m_options;
    std::u16string m_checked; // the address last checked (or being checked)
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::thread m_worker;
    unsigned m_serial = 0;
};

} // namespace kolvenar
