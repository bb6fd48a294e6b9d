// SPDX-License-Identifier: MIT
// Work the end of the program does not wait for, and the gate the update request waits at.
#include "platform/detachedwork.h"
#include "platform/startgate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace kolvenar {
namespace {

/// Waits (30 s at most) until all detached work has finished.
bool WaitForDetachedWork()
{
    for (int waited = 0; waited < 3000; ++waited) {
        if (DetachedWorkFinished())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(DetachedWork, CountsAsRunningUntilItAndWhatItCapturedAreGone)
{
    ASSERT_TRUE(WaitForDetachedWork());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto captured = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = captured;
    std::atomic<int> done{0};
    for (int i = 0; i < 3; ++i)
        StartDetachedWork([released, captured, &done] {
            released.wait();
            ++done;
        });
    captured.reset();
    EXPECT_FALSE(DetachedWorkFinished());
    release.set_value();
    ASSERT_TRUE(WaitForDetachedWork());
    EXPECT_EQ(done.load(), 3);
    EXPECT_TRUE(watch.expired()) << "finished while its captures were still held";
}

TEST(StartGate, OpensOnceWhoeverOpensItAndHowOften)
{
    StartGate gate;
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            gate.wait();
            ++through;
        });
    // The first frame and the bound after the showing may come at once, on any thread.
    std::vector<std::thread> openers;
    for (int i = 0; i < 4; ++i)
        openers.emplace_back([&] {
            for (int n = 0; n < 100; ++n)
                gate.open();
        });
    for (std::thread& opener : openers)
        opener.join();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(through.load(), 4);
    gate.wait(); // stays open
}

} // namespace
} // namespace kolvenar
