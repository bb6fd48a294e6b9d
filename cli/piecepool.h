// SPDX-License-Identifier: MIT
#pragma once

#include "cli/piecescanner.h"
#include "cli/textpieces.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kolvenar::cli {

/// Pieces of input scanned on worker threads while the thread that reads them reads on and
/// prints what the earlier ones held, in the order they were read; when it would wait for
/// the oldest, it scans a piece no worker has taken yet itself. With no workers each piece
/// is scanned as it is handed in.
class PiecePool {
public:
    /// The workers for this machine: one core is the reader's.
    static unsigned WorkersForThisMachine();

    PiecePool(ExtractOutput output, const CodePage& codePage, unsigned workers);
    ~PiecePool();
    PiecePool(const PiecePool&) = delete;
    PiecePool& operator=(const PiecePool&) = delete;

    /// Whether as many pieces are in hand as the pool takes at once: the oldest is to be
    /// taken before the next is handed in.
    bool full() const;

    /// Hands in `piece`, which lies in `buffer`, to be scanned in `encoding`.
    void submit(TextPieces::Buffer buffer, std::string_view piece, PieceEncoding encoding);

    /// A buffer of a piece taken before, to read on in; none at first.
    TextPieces::Buffer spareBuffer();

    /// The findings of the oldest piece not taken yet, waiting for its scan when `wait`;
    /// null when there is none, or (not waiting) its scan has not ended. Valid until the
    /// next call of takeOldest() or submit(). Rethrows what its scan threw.
    const PieceFindings* takeOldest(bool wait);

private:
    struct Job {
        TextPieces::Buffer buffer;
        std::string_view piece; // in buffer
        PieceEncoding encoding = PieceEncoding::Utf8;
        PieceFindings findings;
        std::exception_ptr error;
        bool done = false;
    };

    void work(PieceScanner& scanner);
    /// `job` scanned by `scanner`; what the scan throws is kept for takeOldest().
    static void scan(PieceScanner& scanner, Job& job);
    Job* freeJob();

    const size_t m_capacity;
    std::vector<std::unique_ptr<Job>> m_jobs; // all of them, in use or free
    std::vector<Job*> m_free;
    std::vector<TextPieces::Buffer> m_spareBuffers;
    Job* m_taken = nullptr;      // handed out by takeOldest(), free at the next call
    std::deque<Job*> m_inFlight; // in the order handed in; the reader's own
    size_t m_bytesInFlight = 0;
    PieceScanner m_inline; // the reader's, for pieces it scans itself

    std::mutex m_mutex;
    std::condition_variable m_wake; // a piece to scan, or the end
    std::condition_variable m_done; // a scan ended
    std::deque<Job*> m_waiting;     // handed in, not being scanned yet
    bool m_stop = false;
    std::vector<PieceScanner> m_scanners;
    std::vector<std::thread> m_workers;
};

} // namespace kolvenar::cli
