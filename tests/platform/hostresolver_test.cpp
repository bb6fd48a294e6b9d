// SPDX-License-Identifier: MIT
// Host-name resolution for the echo probe. No name here reaches DNS: the system
// resolver only sees numeric addresses, the bounded one a resolver of the test's own.
#include "platform/net/hostresolver.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "tests/fakes/startupfakes.h"

namespace kolvenar {
namespace {

using namespace std::chrono_literals;

TEST(SystemHostResolver, ReadsNumericAddressesAndRefusesBadNames)
{
    SystemHostResolver resolver;
    EXPECT_EQ(resolver.resolveIpv4("127.0.0.1"), test::Address(127, 0, 0, 1));
    EXPECT_EQ(resolver.resolveIpv4(""), std::nullopt);
    EXPECT_EQ(resolver.resolveIpv4(std::string_view("127.0.0.1\0evil", 14)), std::nullopt);
}

/// Answers from its table once the test opens the gate.
class GatedResolver final : public HostResolver {
public:
    std::optional<std::uint32_t> resolveIpv4(std::string_view host) override
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
        ++m_answered;
        m_changed.notify_all();
        return host == "slow.example" ? std::optional<std::uint32_t>(7) : std::nullopt;
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void waitForAnswers(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_answered >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_answered = 0;
};

TEST(BoundedHostResolver, SlowAnswerCountsAsNone)
{
    auto gated = std::make_shared<GatedResolver>();
    {
        BoundedHostResolver resolver(gated, 50ms);
        EXPECT_EQ(resolver.resolveIpv4("slow.example"), std::nullopt);
    }
    // The late answer finds the caller and the bounded resolver gone.
    gated->open();
    gated->waitForAnswers(1);
}

TEST(BoundedHostResolver, PromptAnswerPassesThrough)
{
    auto gated = std::make_shared<GatedResolver>();
    gated->open();
    BoundedHostResolver resolver(gated, 5s);
    EXPECT_EQ(resolver.resolveIpv4("slow.example"), std::optional<std::uint32_t>(7));
    EXPECT_EQ(resolver.resolveIpv4("other.example"), std::nullopt);
}

} // namespace
} // namespace kolvenar
