// SPDX-License-Identifier: MIT
#include "core/linkcheckbatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace kolvenar {

namespace {

/// Which target goes next: the first one waiting whose host has room. Each host keeps
/// its own queue, so a long queue on one busy host costs nothing to pass over.
class Schedule {
public:
    Schedule(const std::vector<CheckTarget>& targets, std::size_t perHost) : m_perHost(perHost)
    {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Host& host = m_hosts[CheckHost(targets[i].address)];
            host.waiting.push_back(i);
        }
        for (auto& [name, host] : m_hosts)
            m_ready.insert({host.waiting.front(), &name});
        m_left = targets.size();
    }

    /// The next target to check and its host; false when none is left to start.
    bool next(std::size_t& index, const std::string*& hostName)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_left == 0; });
        if (m_left == 0)
            return false;
        const auto first = m_ready.begin();
        index = first->first;
        hostName = first->second;
        m_ready.erase(first);
        Host& host = m_hosts.at(*hostName);
        host.waiting.pop_front();
        ++host.running;
        --m_left;
        if (m_left == 0)
            m_changed.notify_all(); // the idle ones may end
        else if (readyIfRoom(*hostName, host))
            m_changed.notify_one();
        return true;
    }

    /// A check on `hostName` has ended.
    void finished(const std::string* hostName)
    {
        const std::lock_guard lock(m_mutex);
        Host& host = m_hosts.at(*hostName);
        --host.running;
        if (readyIfRoom(*hostName, host))
            m_changed.notify_one();
    }

private:
    struct Host {
        std::deque<std::size_t> waiting;
        std::size_t running = 0;
    };

    /// Puts the host among the ready ones when it has a target waiting and room for it.
    bool readyIfRoom(const std::string& name, const Host& host)
    {
        // The host "" holds the addresses that ask nothing of the network: no bound.
        const bool room = name.empty() || host.running < m_perHost;
        if (host.waiting.empty() || !room)
            return false;
        return m_ready.insert({host.waiting.front(), &name}).second;
    }

    const std::size_t m_perHost;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Host> m_hosts;
    std::set<std::pair<std::size_t, const std::string*>> m_ready; // by first waiting index
    std::size_t m_left = 0;
};

} // namespace

LinkCheckBatch::LinkCheckBatch(net::HttpClient& client, const CodePage& codePage,
                               LinkCheckOptions options)
    : m_client(client), m_codePage(codePage), m_options(std::move(options))
{
}

void LinkCheckBatch::cancel()
{
    m_cancel->store(true);
}

void LinkCheckBatch::run(const std::vector<CheckTarget>& targets, const Done& done)
{
    if (targets.empty())
        return;
    Schedule schedule(targets, std::max<std::size_t>(1, m_options.maxPerHost));
    std::mutex doneMutex;
    const auto work = [&] {
        std::size_t index = 0;
        const std::string* host = nullptr;
        while (schedule.next(index, host)) {
            const LinkCheckResult result =
                CheckAddress(m_client, targets[index], m_codePage, m_options, m_cancel);
            schedule.finished(host);
            const std::lock_guard lock(doneMutex);
            done(index, result);
        }
    };
    const std::size_t count =
        std::min(targets.size(), std::max<std::size_t>(1, m_options.maxParallel));
    std::vector<std::thread> workers;
    workers.reserve(count);
    for (std::size_t i = 1; i < count; ++i)
        workers.emplace_back(work);
    work(); // the calling thread is one of them
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace kolvenar
