// SPDX-License-Identifier: MIT
#pragma once

#include "startup/startupchecks.h"

#include <QObject>
#include <memory>

namespace kolvenar {

class MessageBoxService;

/// libcurl is loaded by the first request, not when the session opens, so a missing or
/// broken HTTP stack is found by whichever request comes first: the update check on its
/// worker, or a netdisk or aria2 action. The first request that finds it missing has
/// the start-up's "初始化失败" message shown, once, on the GUI thread; the requests then
/// fail as they do without a session.
class HttpStackNotice final : public QObject {
public:
    explicit HttpStackNotice(MessageBoxService& messageBox, QObject* parent = nullptr);
    ~HttpStackNotice() override;

    /// `open` whose clients report a missing HTTP stack here. The opener and its
    /// clients may be used on any thread and may outlive this object (their reports
    /// are then dropped). An opener that opens nothing still gives nothing.
    HttpClientOpener watched(HttpClientOpener open) const;

private:
    struct Mailbox;
    class WatchedClient;

    void announce();

    MessageBoxService& m_messageBox;
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace kolvenar
