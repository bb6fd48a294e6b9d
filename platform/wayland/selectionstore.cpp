// SPDX-License-Identifier: MIT
#include "platform/wayland/selectionstore.h"

namespace kolvenar::wayland {

SelectionStore::SelectionStore() : m_latest{std::make_shared<const std::u16string>(), 0} {}

SelectionText SelectionStore::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

SelectionText SelectionStore::waitPast(std::uint64_t seen, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a change that came earlier is not missed: with
    // `seen` 3 and generation 4 it returns at once.
    m_changed.wait_for(lock, bound, [&] { return m_latest.generation > seen || m_lost; });
    return m_latest;
}

std::uint64_t SelectionStore::writeTicket() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

void SelectionStore::noteWritten(std::u16string text)
{
    std::lock_guard lock(m_mutex);
    // Makes older tickets stale: a read that took ticket 2 finds m_writes at 3 and its text is
    // dropped.
    ++m_writes;
    set(std::move(text));
}

void SelectionStore::publish(std::u16string text, std::uint64_t ticket)
{
    std::lock_guard lock(m_mutex);
    if (ticket == m_writes)
        set(std::move(text));
}

void SelectionStore::markLost()
{
    std::lock_guard lock(m_mutex);
    m_lost = true;
    set(std::u16string());
}

bool SelectionStore::lost() const
{
    std::lock_guard lock(m_mutex);
    return m_lost;
}

// Puts a new string in place and leaves the old one untouched, so a reader holding an earlier
// SelectionText can go on using it without the lock.
void SelectionStore::set(std::u16string text)
{
    m_latest = {std::make_shared<const std::u16string>(std::move(text)), m_latest.generation + 1};
    m_changed.notify_all();
}

} // namespace kolvenar::wayland
