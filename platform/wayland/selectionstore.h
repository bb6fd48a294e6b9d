// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kolvenar::wayland {

/// What the watcher has last seen of the selection. `generation` grows with every
/// change, so a reader can tell a new text from the one it already has.
struct SelectionText {
    std::shared_ptr<const std::u16string> text; // never null
    std::uint64_t generation = 0;
};

/// The latest selection text, shared between the watcher's thread (which publishes)
/// and the window's thread (which reads and writes).
class SelectionStore {
public:
    SelectionStore();

    SelectionText latest() const;
    /// Waits until the generation has passed `seen` or `bound` has elapsed (`bound`
    /// only keeps a caller from waiting for ever), then returns the latest.
    SelectionText waitPast(std::uint64_t seen, std::chrono::milliseconds bound) const;

    /// Counts the program's own writes; a read of the selection takes the count when it
    /// begins and hands it back to publish().
    std::uint64_t writeTicket() const;
    /// The program has just put `text` on the clipboard (empty: cleared it). It is the
    /// latest text at once, and no read that began before it may replace it.
    void noteWritten(std::u16string text);
    /// A read that began at `ticket` has finished with `text`; dropped when the
    /// program wrote meanwhile.
    void publish(std::u16string text, std::uint64_t ticket);

    /// The connection to the compositor is gone: nothing more will be seen.
    void markLost();
    bool lost() const;

private:
    void set(std::u16string text); // with m_mutex held

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    SelectionText m_latest;
    std::uint64_t m_writes = 0;
    bool m_lost = false;
};

} // namespace kolvenar::wayland
