// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcheck.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kolvenar {

/// Checks many addresses at once within the options' bounds: at most maxParallel at a
/// time, at most maxPerHost of them on one host, the rest waiting in their order.
class LinkCheckBatch {
public:
    using Done = std::function<void(std::size_t index, const LinkCheckResult& result)>;

    LinkCheckBatch(net::HttpClient& client, const CodePage& codePage,
                   LinkCheckOptions options = {});
    LinkCheckBatch(const LinkCheckBatch&) = delete;
    LinkCheckBatch& operator=(const LinkCheckBatch&) = delete;

    /// Checks every target and calls `done` once for each (its index in `targets`) as its
    /// result comes: from the checking threads, one call at a time, in the order the
    /// results come. Returns when every target has had its call.
    void run(const std::vector<CheckTarget>& targets, const Done& done);

    /// Calls the batch off, from any thread: the checks under way end at once, the rest
    /// are not started; each still has its call, its result marked cancelled.
    void cancel();

private:
    net::HttpClient& m_client;
    const CodePage& m_codePage;
    const LinkCheckOptions m_options;
    const std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
};

} // namespace kolvenar
