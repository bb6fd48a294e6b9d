// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <latch>

namespace kolvenar {

/// A gate that opens once and then stays open: wait() returns once open() has been
/// called. open() may be called any number of times, from any thread (a std::latch
/// counted below zero would be undefined behaviour).
class StartGate {
public:
    void open()
    {
        if (!m_opened.exchange(true))
            m_latch.count_down();
    }
    void wait() const { m_latch.wait(); }

private:
    std::atomic<bool> m_opened{false};
    std::latch m_latch{1};
};

} // namespace kolvenar
