// SPDX-License-Identifier: MIT
#include "platform/detachedwork.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace kolvenar {
namespace {

struct Worker {
    std::thread thread;
    bool finished = false;
};

/// The threads of the work started. They stay joinable, so the end of the program can
/// tell a thread that is only ending (joined at once) from one still working.
struct Workers {
    std::mutex mutex;
    std::list<Worker> running;

    /// Under the lock. A finished thread no longer needs the lock, so joining it waits
    /// only for its ending (its thread-local clean-up).
    void joinFinished()
    {
        for (auto it = running.begin(); it != running.end();) {
            if (it->finished) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Workers& TheWorkers()
{
    // Never destroyed: work may still be running when the process ends.
    static Workers* const workers = new Workers;
    return *workers;
}

} // namespace

void StartDetachedWork(std::function<void()> work)
{
    Workers& workers = TheWorkers();
    const std::lock_guard lock(workers.mutex);
    workers.joinFinished();
    Worker& worker = workers.running.emplace_back();
    try {
        worker.thread = std::thread([&workers, &worker, work = std::move(work)]() mutable {
            // Released before the work counts as finished: what it captured goes too.
            std::exchange(work, nullptr)();
            const std::lock_guard finished(workers.mutex);
            worker.finished = true;
        });
    } catch (...) {
        workers.running.pop_back();
        throw;
    }
}

bool DetachedWorkFinished()
{
    Workers& workers = TheWorkers();
    const std::lock_guard lock(workers.mutex);
    workers.joinFinished();
    return workers.running.empty();
}

int EndOfMain(int status)
{
    if (DetachedWorkFinished())
        return status;
    std::cout.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::quick_exit(status);
}

} // namespace kolvenar
