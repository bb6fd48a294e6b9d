// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcheckresult.h"

#include <QObject>

#include <memory>
#include <thread>
#include <vector>

namespace kolvenar {

class CodePage;
class LinkCheckBatch;

namespace net {
class HttpClient;
}

/// Checks a batch's addresses on a thread of its own, so the view stays responsive however
/// long the list. Each answer is handed to the GUI thread as it comes; one that comes
/// after the batch was called off or replaced is dropped there. Destroying it (the view
/// closes) calls the batch off and waits only for the checks under way to end.
class BatchChecker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchChecker)
public:
    explicit BatchChecker(const CodePage& codePage, QObject* parent = nullptr);
    ~BatchChecker() override;

    /// Starts checking `targets` (a batch under way is called off first); false when no
    /// HTTP client opens.
    bool start(std::vector<CheckTarget> targets);
    /// Calls the batch off: no answer of it is handed on any more, `finished` follows.
    void cancel();
    bool running() const { return m_running; }

signals:
    /// The answer for `targets[index]`; never one the batch was called off before.
    void checked(int index, const kolvenar::LinkCheckResult& result);
    /// Every target answered, or the batch was called off.
    void finished(bool cancelled);

private:
    void join();

    const CodePage& m_codePage;
    std::unique_ptr<net::HttpClient> m_client;
    std::unique_ptr<LinkCheckBatch> m_batch;
    std::thread m_worker;
    unsigned m_run = 0; // the batch whose answers are handed on
    bool m_running = false;
};

} // namespace kolvenar
