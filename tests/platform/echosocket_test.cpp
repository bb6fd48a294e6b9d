// SPDX-License-Identifier: MIT
// The real Linux echo. Every echo goes to 127.0.0.1, here or in a network namespace of
// the test's own, which the kernel keeps apart from the machine's network.
#include "platform/net/echosocket.h"

#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/fakes/startupfakes.h"
#include "tests/startup/icmpavailable.h"
#include "platform/net/hostresolver.h"
#include "startup/connectivityprobe.h"

namespace kolvenar {
namespace {

using namespace std::chrono_literals;

// Sends real ICMP echoes through IcmpEchoSocket and checks the status, and for answered echoes the
// data. Tests that depend on kernel settings run inside InNewNetworkNamespace, where the body
// prepares the loopback or a setting first and then sends. Their results land in locals captured
// by reference and are judged after the worker thread has been joined; where the namespace cannot
// be made, they skip. The last test sends the echo through SendEchoProbe with real network
// services and a scripted message box.
const std::uint32_t kLoopback = test::Address(127, 0, 0, 1);

/// Runs `body` on a thread of its own network namespace (a fresh one has only a loopback,
/// and that is down). False when this machine does not let the test make one.
bool InNewNetworkNamespace(const std::function<void()>& body)
{
    // Written by the worker and read after join(), which orders the two accesses without a lock.
    bool made = false;
    // unshare moves just the calling thread into the new namespace, so the thread running the
    // tests keeps the machine's network.
    std::thread worker([&] {
        if (::unshare(CLONE_NEWNET) != 0)
            return;
        // The namespace is the thread's alone; make sure before touching its settings.
        struct stat own {};
        // /proc/self stands for the process as a whole and /proc/thread-self for the calling
        // thread, so equal inode numbers mean both are still in the same namespace.
        struct stat process {};
        if (::stat("/proc/thread-self/ns/net", &own) != 0 ||
            ::stat("/proc/self/ns/net", &process) != 0 || own.st_ino == process.st_ino)
            return;
        made = true;
        body();
    });
    worker.join();
    return made;
}

bool BringLoopbackUp()
{
    // No data is sent on this socket; interface ioctls merely need some socket of the namespace to
    // work through.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    // The request was zeroed, so copying at most IFNAMSIZ - 1 characters leaves a terminating nul.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first so that adding IFF_UP keeps the others. The write is
    // skipped when this read failed.
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

/// Writes a setting of the calling thread's network namespace.
bool WriteNetSetting(const char* path, const char* value)
{
    std::ofstream file(path);
    file << value;
    // The stream buffers the value, so a refusal by the kernel shows up in the stream's state only
    // once it is flushed.
    file.flush();
    return static_cast<bool>(file);
}

TEST(IcmpEchoSocket, LoopbackAnswersEachSocketKind)
{
    for (IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        SCOPED_TRACE(kind == IcmpSocketKind::Datagram ? "datagram" : "raw");
        if (!test::CanOpenIcmpSocket(kind))
            continue; // covered in a namespace below when this machine forbids it
        // A list of one kind leaves nothing to fall back on, so the result belongs to the kind
        // being tested.
        IcmpEchoSocket echo({kind});
        const EchoResult result = echo.send(kLoopback, "Echo This", 1000ms);
        EXPECT_EQ(result.status, ipstatus::Success);
        EXPECT_EQ(result.replyAddress, kLoopback);
        EXPECT_EQ(result.data, "Echo This");
        EXPECT_GT(result.ttl, 0);
    }
}

TEST(IcmpEchoSocket, RepeatedEchoesEachFindTheirReply)
{
    if (!test::CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket may be opened here";
    IcmpEchoSocket echo;
    // One socket object sends all three, including empty data and 1400 bytes. Comparing the data
    // each time catches a reply matched to the wrong echo.
    for (const std::string& data : {std::string("first"), std::string(), std::string(1400, 'x')}) {
        const EchoResult result = echo.send(kLoopback, data, 1000ms);
        EXPECT_EQ(result.status, ipstatus::Success);
        EXPECT_EQ(result.data, data);
    }
}

TEST(IcmpEchoSocket, NoSocketKindIsAGeneralFailure)
{
    IcmpEchoSocket echo(std::vector<IcmpSocketKind>{});
    EXPECT_EQ(echo.send(kLoopback, "Echo This", 200ms).status, ipstatus::GeneralFailure);
}

TEST(IcmpEchoSocket, DatagramSocketWhereThePingGroupAllowsIt)
{
    EchoResult result;
    bool configured = false;
    const bool made = InNewNetworkNamespace([&] {
        // Both steps must succeed before the echo is sent: the loopback starts down, and the group
        // range decides who may open datagram ICMP sockets.
        configured = BringLoopbackUp() &&
                     WriteNetSetting("/proc/sys/net/ipv4/ping_group_range", "0 2147483647");
        if (configured)
            result =
                IcmpEchoSocket({IcmpSocketKind::Datagram}).send(kLoopback, "Echo This", 1000ms);
    });
    // Checked out here because GTEST_SKIP returns from the function it stands in, which inside the
    // lambda would be the worker's body.
    if (!made || !configured)
        GTEST_SKIP() << "no network namespace of the test's own here";
    EXPECT_EQ(result.status, ipstatus::Success);
    EXPECT_EQ(result.data, "Echo This");
}

TEST(IcmpEchoSocket, LoopbackDownIsUnreachableForEachSocketKind)
{
    EchoResult raw;
    EchoResult datagram;
    bool datagramAllowed = false;
    const bool made = InNewNetworkNamespace([&] {
        // The loopback is deliberately left down for both sends.
        raw = IcmpEchoSocket({IcmpSocketKind::Raw}).send(kLoopback, "Echo This", 200ms);
        datagramAllowed = WriteNetSetting("/proc/sys/net/ipv4/ping_group_range", "0 2147483647");
        datagram = IcmpEchoSocket({IcmpSocketKind::Datagram}).send(kLoopback, "Echo This", 200ms);
    });
    if (!made)
        GTEST_SKIP() << "no network namespace of the test's own here";
    EXPECT_EQ(raw.status, ipstatus::DestNetUnreachable);
    // If the group range could not be written, a datagram failure may come from the socket being
    // forbidden, so it is not judged.
    if (datagramAllowed) {
        EXPECT_EQ(datagram.status, ipstatus::DestNetUnreachable);
    }
}

TEST(IcmpEchoSocket, UnansweredEchoTimesOut)
{
    EchoResult result;
    bool configured = false;
    const bool made = InNewNetworkNamespace([&] {
        // The loopback is up, so the echo can be sent, but the kernel is told to ignore echo
        // requests. The 100 ms must therefore run out.
        configured =
            BringLoopbackUp() && WriteNetSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1");
        if (configured)
            result = IcmpEchoSocket().send(kLoopback, "Echo This", 100ms);
    });
    if (!made || !configured)
        GTEST_SKIP() << "no network namespace of the test's own here";
    EXPECT_EQ(result.status, ipstatus::ReqTimedOut);
}

TEST(SendEchoProbe, RealEchoToLoopbackAnswers)
{
    if (!test::CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket may be opened here";
    IcmpEchoSocket echo;
    DefaultSocketLayer sockets;
    SystemHostResolver resolver;
    test::ScriptedMessageBox messages;
    CodePage codePage("CP936");
    // The message box is the one scripted service, so a probe that reports an error leaves a
    // record to check instead of opening a window.
    EchoProbeServices services{echo, sockets, resolver, messages, codePage};
    EchoReply reply;
    SendEchoProbe(u"127.0.0.1", reply, services);
    EXPECT_EQ(reply.status, 0U);
    EXPECT_EQ(reply.data, u"Echo This");
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace kolvenar
