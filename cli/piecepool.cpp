// SPDX-License-Identifier: MIT
#include "cli/piecepool.h"

#include <sched.h>

#include <algorithm>

namespace kolvenar::cli {

namespace {

/// Past three workers the reader, which also prints, is the slower side.
constexpr unsigned kMostWorkers = 3;
/// Pieces in hand a worker: enough that none waits while the reader prints a long run of
/// findings or scans a piece itself.
constexpr size_t kPiecesAWorker = 8;
/// And at most these many bytes of them: pieces of long lines are megabytes each.
constexpr size_t kMostBytesInHand = 16 << 20;

} // namespace

unsigned PiecePool::WorkersForThisMachine()
{
    // The cores this process may run on (taskset, a container's cpuset), not all there are.
    cpu_set_t set;
    unsigned cores = std::thread::hardware_concurrency();
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    return cores <= 1 ? 0 : std::min(cores - 1, kMostWorkers);
}

PiecePool::PiecePool(ExtractOutput output, const CodePage& codePage, unsigned workers)
    : m_capacity(kPiecesAWorker * workers + 1), m_inline(output, codePage)
{
    m_scanners.reserve(workers);
    m_workers.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            m_scanners.emplace_back(output, codePage);
            m_workers.emplace_back([this, i] { work(m_scanners[i]); });
        }
    } catch (const std::system_error&) {
        // No more threads: the ones started do the work.
    }
}

bool PiecePool::full() const
{
    return m_inFlight.size() >= m_capacity ||
           (!m_inFlight.empty() && m_bytesInFlight >= kMostBytesInHand);
}

PiecePool::~PiecePool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

PiecePool::Job* PiecePool::freeJob()
{
    if (m_free.empty()) {
        m_jobs.push_back(std::make_unique<Job>());
        m_free.reserve(m_jobs.size()); // so that giving it back cannot fail
        return m_jobs.back().get();
    }
    Job* job = m_free.back();
    m_free.pop_back();
    return job;
}

TextPieces::Buffer PiecePool::spareBuffer()
{
    if (m_spareBuffers.empty())
        return {};
    TextPieces::Buffer buffer = std::move(m_spareBuffers.back());
    m_spareBuffers.pop_back();
    return buffer;
}

void PiecePool::submit(TextPieces::Buffer buffer, std::string_view piece, PieceEncoding encoding)
{
    m_spareBuffers.reserve(m_jobs.size() + 1); // so that giving it back cannot fail
    Job* job = freeJob();
    job->buffer = std::move(buffer);
    job->piece = piece;
    job->encoding = encoding;
    job->error = nullptr;
    job->done = false;
    m_inFlight.push_back(job);
    m_bytesInFlight += piece.size();
    if (m_workers.empty()) {
        scan(m_inline, *job);
        job->done = true;
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(job);
    }
    m_wake.notify_one();
}

const PieceFindings* PiecePool::takeOldest(bool wait)
{
    if (m_taken) {
        m_spareBuffers.push_back(std::move(m_taken->buffer));
        m_free.push_back(m_taken);
        m_taken = nullptr;
    }
    if (m_inFlight.empty())
        return nullptr;
    Job* job = m_inFlight.front();
    {
        std::unique_lock lock(m_mutex);
        if (!wait && !job->done)
            return nullptr;
        // Rather than wait, the reader scans a piece no worker has taken yet.
        while (!job->done && !m_waiting.empty()) {
            Job* next = m_waiting.front();
            m_waiting.pop_front();
            lock.unlock();
            scan(m_inline, *next);
            lock.lock();
            next->done = true;
        }
        m_done.wait(lock, [job] { return job->done; });
    }
    m_inFlight.pop_front();
    m_bytesInFlight -= job->piece.size();
    m_taken = job;
    if (job->error)
        std::rethrow_exception(job->error);
    return &job->findings;
}

void PiecePool::scan(PieceScanner& scanner, Job& job)
{
    try {
        scanner.scan(job.piece, job.encoding, job.findings);
    } catch (...) {
        job.error = std::current_exception();
    }
}

void PiecePool::work(PieceScanner& scanner)
{
    for (;;) {
        Job* job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_stop)
                return;
            job = m_waiting.front();
            m_waiting.pop_front();
        }
        scan(scanner, *job);
        {
            const std::lock_guard lock(m_mutex);
            job->done = true;
        }
        m_done.notify_all();
    }
}

} // namespace kolvenar::cli
