// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2batch.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace kolvenar {

/// Sends a list of addresses to aria2 on a thread of its own, so the window and the batch
/// view stay responsive however long the list. Destroying it (the view closes, the program
/// quits) ends the transfer under way at once and waits only for that.
class Aria2BatchSender final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Aria2BatchSender)
public:
    explicit Aria2BatchSender(Aria2Endpoint endpoint, QObject* parent = nullptr);
    ~Aria2BatchSender() override;

    /// Starts sending; false when a list is still being sent or no HTTP client opens.
    bool start(std::vector<std::string> uris);
    /// The same, each saved under its name.
    bool start(std::vector<Aria2Download> downloads);
    bool running() const { return m_running; }

signals:
    /// After each call to aria2 (a few hundred addresses), `sent` of `total`.
    void progress(int sent, int total);
    /// The list is done (or ended by a failure that would repeat for all).
    void finished(const kolvenar::Aria2BatchOutcome& outcome);

private:
    void stop();

    const Aria2Endpoint m_endpoint;
    std::unique_ptr<net::HttpClient> m_client;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
};

} // namespace kolvenar
