// SPDX-License-Identifier: MIT
#include "ui/aria2actions.h"

#include "core/filenames.h"
#include "handoff/aria2client.h"
#include "handoff/originalbytes.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "ui/aria2watcher.h"
#include "ui/offguithread.h"
#include "ui/titlenote.h"

namespace kolvenar {

namespace {

// Hands one address at a time to aria2 and reports the outcome, a passing title note on success or
// a message box on failure. send() makes the request off the GUI thread, and m_busy turns further
// clicks away until it returns. An accepted download goes on to follow(), which gives its gid to
// the one current watcher. When that watcher reports an end, it comes back as a title note and as
// this object's own downloadEnded signal.
void ShowProblem(MessageBoxService& messageBox, const std::string& utf8)
{
    Message message;
    message.text = QString::fromStdString(utf8).toStdU16String();
    message.icon = MessageIcon::Exclamation;
    messageBox.show(message);
}

} // namespace

Aria2Actions::Aria2Actions(Aria2ActionsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("aria2Actions"));
}

void Aria2Actions::follow(const Aria2Endpoint& endpoint, const std::string& gid,
                          const Aria2Download& download)
{
    // A watcher asks one aria2. Once the settings name another, a new watcher follows what
    // goes there (the former aria2 would call the new downloads unknown, failed).
    if (m_watcher && (m_watched.rpcUrl != endpoint.rpcUrl || m_watched.secret != endpoint.secret)) {
        // Deleting joins the old watcher's thread, and the downloads it still followed are no
        // longer reported.
        delete m_watcher;
        m_watcher = nullptr;
    }
    if (!m_watcher) {
        m_watcher = new Aria2Watcher(endpoint, this);
        m_watched = endpoint;
        // Connected once per watcher, not per download, or each end would be announced several
        // times.
        connect(m_watcher, &Aria2Watcher::downloadEnded, this,
                [this](const QString&, const QString& name, bool done, const QString&,
                       const QString& note) {
                    m_services.titleNote.showTransient(note);
                    emit downloadEnded(name, done, note);
                });
    }
    std::string name = download.name;
    if (name.empty())
        name = AddressFileName(download.uri, TextEncoding::Utf8, m_services.codePage);
    m_watcher->follow(gid, name.empty() ? download.uri : name);
}

void Aria2Actions::send(const QString& address)
{
    // The wait below keeps the event loop running, so a second click can arrive here before the
    // first send() has returned.
    if (m_busy)
        return;
    if (address.isEmpty()) {
        ShowProblem(m_services.messageBox, tr("没有可以交给 aria2 的真实地址。").toStdString());
        return;
    }
    net::HttpClient* session = m_services.httpSession ? m_services.httpSession() : nullptr;
    const Settings& settings = m_services.settings;
    if (!session) {
        ShowProblem(m_services.messageBox, tr("网络初始化失败，无法连接 aria2。").toStdString());
        return;
    }
    m_busy = true;
    // The same endpoint serves the request and follow(), so a gid is only looked up at the aria2
    // that issued it.
    const Aria2Endpoint endpoint{settings.aria2Rpc, settings.aria2Secret};
    Aria2Download download;
    download.uri = address.toStdString();
    // The window hands on the address already percent-encoded: its bytes are read as UTF-8
    // where they are that, else in the code page.
    download.name = DownloadName(download.uri, TextEncoding::Utf8, m_services.codePage);
    const auto timeout = m_timeout;
    const std::optional<Aria2Result> result =
        WaitOffGuiThread([&] { return Aria2AddUri(*session, endpoint, download, timeout); });
    // Cleared ahead of the return and the reports below, so each way out lets the next click send.
    m_busy = false;
    if (!result || result->status == Aria2Status::Aborted)
        return; // the program is quitting
    if (result->accepted()) {
        m_services.titleNote.showTransient(tr("已交给 aria2 下载"));
        follow(endpoint, result->gid, download);
    } else {
        ShowProblem(m_services.messageBox, Aria2FailureText(*result, settings.aria2Rpc));
    }
}

} // namespace kolvenar
