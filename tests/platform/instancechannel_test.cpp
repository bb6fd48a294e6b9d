// SPDX-License-Identifier: MIT
// The channel between two starts, over real Unix sockets in a folder of the test's own.
#include "platform/instancechannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kolvenar::instance {
namespace {

/// A length header with no text behind it.
std::string Header(uint32_t length)
{
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
            static_cast<char>(length >> 8), static_cast<char>(length)};
}

TEST(MessageReader, FramesAsTheyArrive)
{
    struct Row {
        const char* name;
        std::string bytes;
        MessageReader::State state;
        std::string text;
    };
    const std::string link = "thunder://QUFodHRwOi8vYS9iLnJhclpa";
    const Row rows[] = {
        {"a link", FrameMessage(link), MessageReader::State::Done, link},
        {"the empty text", FrameMessage(""), MessageReader::State::Done, ""},
        {"bytes that are not UTF-8 pass as bytes", FrameMessage("\xff\xfe"),
         MessageReader::State::Done, "\xff\xfe"},
        {"half a header", FrameMessage(link).substr(0, 3), MessageReader::State::NeedMore, ""},
        {"half a text", FrameMessage(link).substr(0, 10), MessageReader::State::NeedMore, ""},
        {"the longest text", Header(kMaxTextBytes), MessageReader::State::NeedMore, ""},
        {"one byte too long", Header(kMaxTextBytes + 1), MessageReader::State::Refused, ""},
        {"a length of 4 GiB", Header(0xffffffffu), MessageReader::State::Refused, ""},
        {"a second message behind the first", FrameMessage("a") + FrameMessage("b"),
         MessageReader::State::Refused, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole, and byte by byte: where a read ends must not matter.
        MessageReader whole;
        EXPECT_EQ(whole.feed(row.bytes), row.state);
        MessageReader bytewise;
        for (char c : row.bytes)
            bytewise.feed(std::string_view(&c, 1));
        EXPECT_EQ(bytewise.state(), row.state);
        if (row.state == MessageReader::State::Done) {
            EXPECT_EQ(whole.text(), row.text);
            EXPECT_EQ(bytewise.text(), row.text);
        }
    }
}

TEST(SocketPath, OnePerGraphicalSession)
{
    struct Row {
        const char* wayland;
        const char* x11;
        const char* expected;
    };
    const Row rows[] = {
        {"wayland-0", ":0", "/run/user/1000/kolvenar-wayland-wayland-0.socket"},
        {"", ":1", "/run/user/1000/kolvenar-x11-_1.socket"},
        {"", "localhost:10.0", "/run/user/1000/kolvenar-x11-localhost_10.0.socket"},
        {"/run/user/1000/wayland-1", "", "/run/user/1000/kolvenar-wayland-wayland-1.socket"},
        {"../../etc", "", "/run/user/1000/kolvenar-wayland-etc.socket"},
        {"", "", "/run/user/1000/kolvenar-nodisplay.socket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(SocketPath("/run/user/1000", row.wayland, row.x11), row.expected);
        EXPECT_EQ(SocketPath("/run/user/1000/", row.wayland, row.x11), row.expected);
    }
}

class Channel : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/kolvenar-channel-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        path = m_folder + "/kolvenar-test.socket";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    /// A socket file with nobody behind it, as a crashed start leaves one.
    void leaveStaleSocket()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(std::filesystem::is_socket(path));
    }

    /// Accepts connections on `listener` until one sends something (a start that only
    /// looks whether a window listens sends nothing), reads its message and confirms it
    /// when `confirm`; returns what it read.
    static std::string Serve(int listener, bool confirm)
    {
        for (;;) {
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 10000) != 1)
                return "(nobody came)";
            const int fd = ::accept(listener, nullptr, nullptr);
            MessageReader reader;
            char buffer[4096];
            bool sent = false;
            while (reader.state() == MessageReader::State::NeedMore) {
                const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                sent = true;
                reader.feed({buffer, static_cast<size_t>(got)});
            }
            if (confirm && reader.state() == MessageReader::State::Done)
                ::send(fd, &kAcknowledge, 1, MSG_NOSIGNAL);
            const bool peerOk = PeerIsSameUser(fd);
            ::close(fd);
            if (!sent)
                continue;
            return reader.state() == MessageReader::State::Done && peerOk ? reader.text()
                                                                          : "(refused)";
        }
    }

    std::string path;

private:
    std::string m_folder;
};

TEST_F(Channel, NobodyListeningIsNoInstance)
{
    EXPECT_EQ(HandToRunning(path, "x", 1000), Delivery::NoInstance);
    leaveStaleSocket();
    EXPECT_EQ(HandToRunning(path, "x", 1000), Delivery::NoInstance);
}

TEST_F(Channel, AStaleSocketIsTakenOver)
{
    leaveStaleSocket();
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0) << "a crashed start must not keep the next from listening";
    std::string served;
    std::thread server([&] { served = Serve(listener, true); });
    EXPECT_EQ(HandToRunning(path, "qqdl://aHR0cDovL2EvYg==", 10000), Delivery::Delivered);
    server.join();
    EXPECT_EQ(served, "qqdl://aHR0cDovL2EvYg==");
    ::close(listener);
}

TEST_F(Channel, ALiveWindowIsNeverTakenOver)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(ListenAt(path), -1);
    // The first still gets what a later start hands over.
    std::string served;
    std::thread server([&] { served = Serve(listener, true); });
    EXPECT_EQ(HandToRunning(path, "http://a/下载.rar", 10000), Delivery::Delivered);
    server.join();
    EXPECT_EQ(served, "http://a/下载.rar");
    ::close(listener);
}

TEST_F(Channel, OnlyTheUserMayConnect)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ::close(listener);
}

TEST_F(Channel, AnUnconfirmedMessageFails)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    std::thread server([&] { Serve(listener, false); });
    EXPECT_EQ(HandToRunning(path, "x", 10000), Delivery::Failed);
    server.join();
    ::close(listener);
}

TEST_F(Channel, AnOversizeTextIsNotSent)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(HandToRunning(path, std::string(kMaxTextBytes + 1, 'a'), 10000), Delivery::Failed);
    // Nothing of it reached the window: what waits there is a connection with no bytes.
    const int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    char byte;
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
    ::close(listener);
}

TEST_F(Channel, APathTooLongForASocketListensNowhere)
{
    const std::string longPath = "/tmp/" + std::string(200, 'k') + ".socket";
    EXPECT_EQ(ListenAt(longPath), -1);
    EXPECT_EQ(HandToRunning(longPath, "x", 1000), Delivery::NoInstance);
}

} // namespace
} // namespace kolvenar::instance
