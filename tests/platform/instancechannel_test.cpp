// SPDX-License-Identifier: MIT
// The channel between two starts, over real Unix sockets in a folder of the test's own.
#include "platform/instance/instancechannel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kolvenar::instance {
namespace {

/// A length header with no text behind it.
std::string Header(uint32_t length)
{
    // Big-endian, highest byte first; each cast keeps the low eight bits of its shift. A length of
    // 34 gives 00 00 00 22 in hex.
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
            static_cast<char>(length >> 8), static_cast<char>(length)};
}

/// Readers fed `bytes` whole, and byte by byte: where a read ends must not matter.
std::array<MessageReader, 2> ReadWholeAndBytewise(const std::string& bytes)
{
    std::array<MessageReader, 2> readers;
    readers[0].feed(bytes);
    // The view points at the loop variable, so the reader must have taken its own copy of the byte
    // by the time feed returns.
    for (char c : bytes)
        readers[1].feed(std::string_view(&c, 1));
    return readers;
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
    // Lengths are judged from the header alone: kMaxTextBytes still waits for text, and one more
    // is refused before any text arrives. The half text is 10 bytes, the 4-byte header and 6 of
    // the link's 34. A reader takes one message, so bytes behind a complete one turn it into a
    // refusal.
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
        for (const MessageReader& reader : ReadWholeAndBytewise(row.bytes)) {
            EXPECT_EQ(reader.state(), row.state);
            // The text is compared for complete messages alone; this test demands nothing of it in
            // the other states.
            if (row.state == MessageReader::State::Done) {
                EXPECT_EQ(reader.text(), row.text);
            }
        }
    }
}

/// The message a start with launch tokens sends, put together by hand: the fields as
/// they stand, usable or not.
std::string FrameWithTokens(const std::string& text, const std::string& token,
                            const std::string& startupId)
{
    // The flag shares the 32-bit header with the length, so the text must be short enough to leave
    // that bit free.
    std::string bytes = Header(static_cast<uint32_t>(text.size()) | kLaunchTokensFlag) + text;
    // Each field is preceded by a 16-bit length, made by dropping the two upper bytes of a 32-bit
    // header. The 11 characters of "sway-7f3a9c" are preceded by 00 0B. This is why 65535 is the
    // longest field that can be written.
    for (const std::string& field : {token, startupId})
        bytes += Header(static_cast<uint32_t>(field.size())).substr(2) + field;
    return bytes;
}

TEST(MessageReader, LaunchTokensTravelWithTheText)
{
    struct Row {
        const char* name;
        std::string bytes;
        MessageReader::State state;
        LaunchTokens launch; // what arrives
    };
    const std::string link = "thunder://QUFodHRwOi8vYS9iLnJhclpa";
    const std::string wayland = "sway-7f3a9c";
    const std::string x11 = "icewm-1234-host-kolvenar-0_TIME5678";
    const std::string longest(kMaxLaunchTokenBytes, 't');
    const std::string tooLong(kMaxLaunchTokenBytes + 1, 't');
    using S = MessageReader::State;
    // An unusable field is dropped by itself: the text and the other field still arrive. The cuts
    // follow from the layout. Header and link take 4 + 34 = 38 bytes, so 39 bytes end inside the
    // token's two-byte length, and 50 bytes hold 10 of the token's 11 characters.
    const Row rows[] = {
        {"both", FrameMessage(link, {wayland, x11}), S::Done, {wayland, x11}},
        {"an activation token only", FrameMessage(link, {wayland, ""}), S::Done, {wayland, ""}},
        {"a startup id only", FrameMessage(link, {"", x11}), S::Done, {"", x11}},
        {"the longest token, and spaces",
         FrameMessage(link, {longest, "a b"}),
         S::Done,
         {longest, "a b"}},
        {"the empty text with a token", FrameMessage("", {wayland, ""}), S::Done, {wayland, ""}},
        // Made by a start that is not this program's own:
        {"an oversize token is dropped", FrameWithTokens(link, tooLong, x11), S::Done, {"", x11}},
        {"the longest field a header can give",
         FrameWithTokens(link, wayland, std::string(65535, 'x')),
         S::Done,
         {wayland, ""}},
        {"a control character", FrameWithTokens(link, "tok\nen", x11), S::Done, {"", x11}},
        {"a byte that is not ASCII",
         FrameWithTokens(link, wayland, "id\xc3\xa9"),
         S::Done,
         {wayland, ""}},
        {"a nul byte", FrameWithTokens(link, std::string("a\0b", 3), x11), S::Done, {"", x11}},
        {"fields present but empty", FrameWithTokens(link, "", ""), S::Done, {}},
        {"a token cut short", FrameWithTokens(link, wayland, x11).substr(0, 50), S::NeedMore, {}},
        {"a length cut short", FrameWithTokens(link, wayland, x11).substr(0, 39), S::NeedMore, {}},
        {"bytes after the tokens", FrameMessage(link, {wayland, x11}) + "x", S::Refused, {}},
        {"an oversize text with tokens",
         Header((kMaxTextBytes + 1) | kLaunchTokensFlag),
         S::Refused,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const MessageReader& reader : ReadWholeAndBytewise(row.bytes)) {
            EXPECT_EQ(reader.state(), row.state);
            // Every row but the empty text's carries the link; what is refused, nothing.
            if (row.state == S::Done) {
                // Position 4 is directly behind the length header. In the row with the empty text
                // the link is not found there, so "" is expected.
                EXPECT_EQ(reader.text(), row.bytes.find(link) == 4 ? link : "");
            }
            // A message that is cut short or refused must show no tokens, even when one of them
            // had arrived completely.
            EXPECT_EQ(reader.launch(), row.state == S::Done ? row.launch : LaunchTokens{});
        }
    }
}

TEST(MessageReader, WithoutTokensTheMessageIsAsItWas)
{
    const std::string link = "qqdl://aHR0cDovL2EvYg==";
    // Without tokens the message is the bare length and the text, with no flag set, which a window
    // that does not know the flag can read.
    EXPECT_EQ(FrameMessage(link), Header(static_cast<uint32_t>(link.size())) + link);
    // Tokens that are not usable are not sent at all: nothing is left to carry.
    EXPECT_EQ(FrameMessage(link, {std::string(kMaxLaunchTokenBytes + 1, 'a'), "\x01"}),
              FrameMessage(link));
    // One that is usable goes; the other is sent empty.
    MessageReader reader;
    // DEL, 0x7f, is a control character, so the second token is unusable while the first still
    // makes the message carry the flag.
    EXPECT_EQ(reader.feed(FrameMessage(link, {"ok", "bad\x7f"})), MessageReader::State::Done);
    EXPECT_EQ(reader.launch(), (LaunchTokens{"ok", ""}));
}

TEST(MessageReader, KindsOtherThanTextCarryTheirByte)
{
    const std::string link = "thunder://QUFodHRwOi8vZXhhbXBsZS5jb20vYS56aXBaWg==";
    // A batch payload contains nul bytes, so its rows also show that the text is carried by length
    // and does not end at a nul.
    const std::string batch = EncodeBatch({{link, "ftp://127.0.0.1/b.iso"}, "页", "http://x/"});
    const uint32_t kind = kMessageKindFlag;
    struct Row {
        const char* name;
        std::string bytes;
        MessageReader::State state;
        MessageKind kind;
        std::string text;
    };
    using S = MessageReader::State;
    // The kind byte stands right behind the header, so five bytes already give the kind while the
    // text is still empty. Plain text has a single form, the one without a kind byte, and naming
    // it explicitly is refused. "\x7f" and "a" are separate literals because "\x7fa" would be read
    // as one hexadecimal escape.
    const Row rows[] = {
        {"a download", FrameMessage(link, {}, MessageKind::Download), S::Done,
         MessageKind::Download, link},
        {"a batch", FrameMessage(batch, {}, MessageKind::Batch), S::Done, MessageKind::Batch,
         batch},
        {"a batch with tokens", FrameMessage(batch, {"tok", ""}, MessageKind::Batch), S::Done,
         MessageKind::Batch, batch},
        {"a kind nobody knows", Header(kind | 1) + "\x7f" + "a", S::Refused, MessageKind::Text, ""},
        {"the text kind named", Header(kind | 1) + std::string(1, '\0') + "a", S::Refused,
         MessageKind::Text, ""},
        {"a kind too long", Header(kind | uint32_t(kMaxTextBytes + 1)), S::Refused,
         MessageKind::Text, ""},
        {"half a kind message", FrameMessage(link, {}, MessageKind::Download).substr(0, 5),
         S::NeedMore, MessageKind::Download, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const MessageReader& reader : ReadWholeAndBytewise(row.bytes)) {
            EXPECT_EQ(reader.state(), row.state);
            // Checked in all states: a refused message must fall back to Text, and an unfinished
            // one already reports its kind.
            EXPECT_EQ(reader.kind(), row.kind);
            EXPECT_EQ(reader.text(), row.text);
        }
    }
    // A later start's text goes as it always went: no kind byte, no flag.
    EXPECT_EQ(FrameMessage(link, {}, MessageKind::Text),
              Header(static_cast<uint32_t>(link.size())) + link);
}

TEST(BatchPayload, RoundTripsAndRefusesWhatItCannotCarry)
{
    const BatchPayload batch{{"thunder://QUFaWg==", "magnet:?xt=urn:btih:0"}, "下载页", ""};
    // The last value is empty here, which the format can carry; an empty link it cannot, as the
    // checks below show.
    EXPECT_EQ(DecodeBatch(EncodeBatch(batch)), batch);
    // An empty result is how encoding reports failure. It cannot be taken for a real batch, since
    // DecodeBatch refuses "" as well.
    EXPECT_EQ(EncodeBatch({{}, "t", "u"}), "");
    // A nul ends each field, so one inside a value would shift all fields behind it. The length of
    // 3 is given because the literal would otherwise end at the nul.
    EXPECT_EQ(EncodeBatch({{"a"}, std::string("t\0x", 3), "u"}), "");
    EXPECT_EQ(EncodeBatch({{""}, "t", "u"}), "");
    // In order: nothing at all, two fields without a link, a link without its closing nul, and an
    // empty link after a good one. The lengths are explicit so that the closing nuls belong to the
    // views.
    for (std::string_view bad :
         {std::string_view(""), std::string_view("t\0u\0", 4), std::string_view("t\0u\0a", 5),
          std::string_view("t\0u\0a\0\0", 7)}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_EQ(DecodeBatch(bad), std::nullopt);
    }
    // A byte that is no known kind gives no value and is not cast to the enumeration.
    EXPECT_EQ(KnownMessageKind('\x03'), std::nullopt);
}

TEST(LaunchTokens, OnlyPrintableAsciiOfBoundedLength)
{
    struct Row {
        std::string token;
        bool usable;
    };
    // The usable range is 0x20 to 0x7e, so the space and the tilde pass while tab, newline, DEL
    // and the bytes of a UTF-8 character do not. The length bound is inclusive, and an empty token
    // counts as unusable.
    const Row rows[] = {
        {"", false},
        {"a", true},
        {"kwin-1", true},
        {"gnome-shell/Firefox/2345-3-host_TIME12345", true},
        {"with space", true},
        {"~!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}", true},
        {std::string(kMaxLaunchTokenBytes, 'a'), true},
        {std::string(kMaxLaunchTokenBytes + 1, 'a'), false},
        {"tab\there", false},
        {"line\n", false},
        {"del\x7f", false},
        {"\xe4\xb8\x8b", false},
    };
    for (const Row& row : rows) {
        // Cut to 40 characters so that the rows at the length limit do not fill the failure
        // output.
        SCOPED_TRACE(row.token.substr(0, 40));
        EXPECT_EQ(IsUsableLaunchToken(row.token), row.usable);
    }
}

TEST(LaunchTokens, ReadFromTheEnvironment)
{
    ::setenv("XDG_ACTIVATION_TOKEN", "wayland-token", 1);
    ::setenv("DESKTOP_STARTUP_ID", "x11\tid", 1);
    // The tab makes the second value unusable, so it reads as empty without costing the first.
    EXPECT_EQ(LaunchTokensFromEnvironment(), (LaunchTokens{"wayland-token", ""}));
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::setenv("DESKTOP_STARTUP_ID", "x11-id_TIME1", 1);
    EXPECT_EQ(LaunchTokensFromEnvironment(), (LaunchTokens{"", "x11-id_TIME1"}));
    ::unsetenv("DESKTOP_STARTUP_ID");
    // Both variables are unset by now, which also leaves the environment clean for the tests that
    // follow.
    EXPECT_TRUE(LaunchTokensFromEnvironment().empty());
}

TEST(SocketPath, OnePerGraphicalSession)
{
    struct Row {
        const char* wayland;
        const char* x11;
        const char* expected;
    };
    // A Wayland display decides the name even when DISPLAY is set too. A display given as a path
    // contributes its last component, so "../../etc" becomes "etc" and cannot lead out of the
    // folder. In X11 names the colon turns into an underscore, and with neither display there is
    // one common name.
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
        // A trailing slash on the runtime folder must not change the result; two starts that
        // disagreed on the path would miss each other.
        EXPECT_EQ(SocketPath("/run/user/1000/", row.wayland, row.x11), row.expected);
    }
}

// Gives each test a folder and socket path of its own, with helpers that play the other side:
// leaveStaleSocket a crashed window, Serve a working one, fillQueue the starts piling up before a
// hung one. Serve is static and takes all it needs as arguments, so a test can run it on a second
// thread while its own thread blocks in the hand-over.
class Channel : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/kolvenar-channel-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        path = m_folder + "/kolvenar-test.socket";
    }
    // Also removes the lock files and private socket folders that the tests create below this
    // folder.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    /// A socket file with nobody behind it, as a crashed start leaves one.
    void leaveStaleSocket()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        // bind creates the socket file. As listen is never called and closing does not delete the
        // file, later connects find a name that refuses them.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(std::filesystem::is_socket(path));
    }

    /// Accepts connections on `listener` until one sends something (a start that only
    /// looks whether a window listens sends nothing), reads its message and confirms it
    /// when `confirm`; returns what it read, and its launch tokens in `launch`.
    static std::string Serve(int listener, bool confirm, LaunchTokens* launch = nullptr,
                             char answer = kAcknowledge)
    {
        for (;;) {
            pollfd wait{listener, POLLIN, 0};
            // accept would block for ever if no start came, so the wait is bounded to ten seconds
            // and the returned text makes the test's comparison fail.
            if (::poll(&wait, 1, 10000) != 1)
                return "(nobody came)";
            const int fd = ::accept(listener, nullptr, nullptr);
            MessageReader reader;
            char buffer[4096];
            bool sent = false;
            while (reader.state() == MessageReader::State::NeedMore) {
                const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
                // Zero means the other side has closed, a negative value an error. Either way the
                // reader stays at NeedMore and the message counts as refused, or as a mere look if
                // no byte came.
                if (got <= 0)
                    break;
                sent = true;
                reader.feed({buffer, static_cast<size_t>(got)});
            }
            // MSG_NOSIGNAL keeps a sender that has already left from ending the test program with
            // SIGPIPE.
            if (confirm && reader.state() == MessageReader::State::Done)
                ::send(fd, &answer, 1, MSG_NOSIGNAL);
            // The peer is looked up through the connection, so this has to come before the close.
            const bool peerOk = PeerIsSameUser(fd);
            ::close(fd);
            if (!sent)
                continue;
            // Written after connections without bytes have been skipped, so a caller's placeholder
            // stays when no message came.
            if (launch)
                *launch = reader.launch();
            return reader.state() == MessageReader::State::Done && peerOk ? reader.text()
                                                                          : "(refused)";
        }
    }

    /// Connects to `path` without waiting until the listener's queue takes no more; the
    /// connections, which the caller closes.
    std::vector<int> fillQueue() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        std::vector<int> queued;
        for (int i = 0; i < 1000; ++i) {
            // Non-blocking, because connecting to a Unix socket with a full queue would otherwise
            // wait for the listener to accept.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                // EAGAIN is what a full queue gives. Any other error would mean the listener was
                // not reachable at all, and the test would prove nothing about a full one.
                EXPECT_EQ(errno, EAGAIN);
                ::close(fd);
                break;
            }
            queued.push_back(fd);
        }
        return queued;
    }

    // The place where the tests listen and connect. InstanceLock keeps its own file beside it,
    // under the same name with ".lock" added.
    std::string path;
    std::string m_folder;
};

TEST_F(Channel, NobodyListeningIsNoInstance)
{
    // First with no file at the path, then with a file that nobody listens behind: to a start both
    // mean that there is no window to hand to.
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
    // HandToRunning waits for the confirmation, so the window's side needs a thread of its own.
    // Its result is read after join().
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
    // Taking over a stale socket replaces the file, so ListenAt has to tell a live one apart and
    // leave it in place.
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
    // On Linux, connecting to a Unix socket needs write permission on its file, so mode 0600 keeps
    // other users out, root aside.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ::close(listener);
}

TEST_F(Channel, AnUnconfirmedMessageFails)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    std::thread server([&] { Serve(listener, false); });
    // Serve reads the whole message and closes without answering. That is Failed and not
    // NoInstance, because somebody was there but the sender cannot know whether the text was
    // taken.
    EXPECT_EQ(HandToRunning(path, "x", 10000), Delivery::Failed);
    server.join();
    ::close(listener);
}

TEST_F(Channel, AnOversizeTextIsNotSent)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    // No serving thread is needed: the connection completes in the listener's queue, and the size
    // check ends the hand-over before it waits for an answer.
    EXPECT_EQ(HandToRunning(path, std::string(kMaxTextBytes + 1, 'a'), 10000), Delivery::Failed);
    // Nothing of it reached the window: what waits there is a connection with no bytes.
    const int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    char byte;
    // A result of 0 is the end of the stream: the sender connected and closed without writing a
    // byte, not even the header.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
    ::close(listener);
}

TEST_F(Channel, TheLaunchTokensReachTheWindow)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    struct Row {
        const char* name;
        LaunchTokens sent;
        LaunchTokens arrived;
    };
    const Row rows[] = {
        {"both", {"sway-token", "icewm-1-host_TIME42"}, {"sway-token", "icewm-1-host_TIME42"}},
        {"none", {}, {}},
        {"a malformed one stays behind", {"tok\nen", "id_TIME1"}, {"", "id_TIME1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string served;
        // Placeholders that no row expects, so the row without tokens passes only if Serve really
        // stored an empty pair.
        LaunchTokens launch{"(not", "served)"};
        std::thread server([&] { served = Serve(listener, true, &launch); });
        EXPECT_EQ(HandToRunning(path, "http://a/下载.rar", 10000, row.sent), Delivery::Delivered);
        server.join();
        EXPECT_EQ(served, "http://a/下载.rar");
        EXPECT_EQ(launch, row.arrived);
    }
    ::close(listener);
}

// A window started before the tokens were carried refuses a message with them, as one
// over its length bound, and takes nothing: the later start hands it the text alone.
TEST_F(Channel, AWindowThatKnowsNoTokensStillGetsTheText)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    int refused = 0;
    std::string served;
    // Such a window: it reads the length header, closes on one over its bound, else reads
    // the text and confirms it.
    const auto receive = [](int fd, size_t size) {
        std::string bytes(size, '\0');
        size_t have = 0;
        // got starts at 1 just to enter the loop. A recv result of 0 or below ends it without
        // adding to have, so a peer that closes early gives a shorter string and not a hang.
        for (ssize_t got = 1; have < size && got > 0; have += got > 0 ? size_t(got) : 0)
            got = ::recv(fd, bytes.data() + have, size - have, 0);
        return bytes.substr(0, have);
    };
    std::thread server([&] {
        for (;;) {
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 10000) != 1)
                return;
            const int fd = ::accept(listener, nullptr, nullptr);
            const std::string header = receive(fd, 4);
            // Each byte goes through uint8_t first: char may be signed, and a byte from 0x80 up
            // would otherwise set all the higher bits. A header cut short counts as length 0.
            const uint32_t length =
                header.size() == 4
                    ? (uint32_t(uint8_t(header[0])) << 24 | uint32_t(uint8_t(header[1])) << 16 |
                       uint32_t(uint8_t(header[2])) << 8 | uint32_t(uint8_t(header[3])))
                    : 0;
            // The tokens flag is part of the number this window reads, so the first message looks
            // far longer than the bound. The second carries the bare length of 23 and passes.
            if (length > kMaxTextBytes) {
                ++refused;
                ::close(fd);
                // Goes back for another connection, since the text alone arrives on a new one and
                // not on the one just closed.
                continue;
            }
            served = receive(fd, length);
            ::send(fd, &kAcknowledge, 1, MSG_NOSIGNAL);
            ::close(fd);
            return;
        }
    });
    EXPECT_EQ(HandToRunning(path, "qqdl://aHR0cDovL2EvYg==", 10000, {"token", "id"}),
              Delivery::Delivered);
    server.join();
    // One refusal and one delivery: the sender tries once with tokens and once without.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(served, "qqdl://aHR0cDovL2EvYg==");
    ::close(listener);
}

// A window that does not accept (stopped, hung) with its queue full: a blocking connect
// would wait for ever; the hand-over gives up within its bound.
TEST_F(Channel, AFullQueueHoldsALaterStartNoLongerThanItsBound)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    const std::vector<int> queued = fillQueue();
    // With nothing queued the listener would not have been reachable, and the failures below would
    // have another cause.
    EXPECT_FALSE(queued.empty());
    // Reported as Failed and not as NoInstance: a full queue still has a listener behind it, so
    // the start must not take itself for the first.
    EXPECT_EQ(HandToRunning(path, "qqdl://aHR0cDovL2EvYg==", 500), Delivery::Failed);
    // The test plays the window by holding its lock. Two InstanceLock objects on one path must
    // exclude each other even within one process, and the tests here rely on that.
    InstanceLock window(path);
    ASSERT_TRUE(window.tryLock());
    InstanceLock later(path);
    EXPECT_EQ(HandOverOrListen(path, "x", 500, {}, later).claim, Claim::NotAnswering);
    for (int fd : queued)
        ::close(fd);
    ::close(listener);
}

// The lock tells a window (or a start about to be one) from a socket file left behind:
// while another holds it a start never listens, whatever it finds at the socket.
TEST_F(Channel, WhileAnotherHoldsTheLockAStartNeverListens)
{
    struct Row {
        const char* name;
        bool staleSocket;
        bool lockHeld;
        Claim claim;
    };
    // The first two rows and the last two differ in the lock alone, and so does the outcome;
    // whether a socket file lies there changes nothing.
    const Row rows[] = {
        {"no socket, lock held (a start about to listen)", false, true, Claim::NotAnswering},
        {"a socket left behind, lock held", true, true, Claim::NotAnswering},
        {"no socket, nobody holds the lock", false, false, Claim::Listening},
        {"a socket left by a crash, nobody holds the lock", true, false, Claim::Listening},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the socket of the previous row, so that the rows without one really start without
        // one.
        std::filesystem::remove(path);
        if (row.staleSocket)
            leaveStaleSocket();
        // Created in each row but locked just in those that need it, so its mere existence must
        // not count as holding the lock.
        InstanceLock other(path);
        if (row.lockHeld) {
            ASSERT_TRUE(other.tryLock());
        }
        InstanceLock lock(path);
        const Claimed claimed = HandOverOrListen(path, "x", 500, {}, lock);
        EXPECT_EQ(claimed.claim, row.claim);
        // The lock stays held exactly when the start listens, since holding it is what marks the
        // window for later starts.
        EXPECT_EQ(lock.held(), row.claim == Claim::Listening);
        if (claimed.listener >= 0) {
            // The one that listens is the window: a later start hands to it.
            std::string served;
            std::thread server([&] { served = Serve(claimed.listener, true); });
            InstanceLock later(path);
            // The lock is still held by the first start, yet the claim is HandedOver: an answering
            // window is handed the text, and the later start ends up without the lock.
            EXPECT_EQ(HandOverOrListen(path, "http://a/b", 10000, {}, later).claim,
                      Claim::HandedOver);
            server.join();
            EXPECT_EQ(served, "http://a/b");
            EXPECT_FALSE(later.held());
            ::close(claimed.listener);
        }
    }
}

// The lock is the process's: when it ends, however it ends, the next start may listen.
TEST_F(Channel, TheLockEndsWithItsProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child just takes the lock and sleeps until it is killed. Its _exit would skip the
        // destructors and exit handlers copied from the test program.
        InstanceLock held(path);
        held.tryLock();
        ::pause();
        ::_exit(0);
    }
    // Created after the fork, so that the two processes do not share one lock object's open file.
    InstanceLock lock(path);
    // Waits up to ten seconds, 1000 rounds of 10 ms, for the child to get as far as creating the
    // lock file.
    for (int i = 0; i < 1000 && !std::filesystem::exists(path + ".lock"); ++i)
        ::usleep(10000);
    // Until the child holds it, tryLock may win: then let it go and look again.
    bool heldByChild = false;
    for (int i = 0; i < 1000 && !heldByChild; ++i) {
        // A failed attempt is the sign that the child holds the lock. release() follows in both
        // cases, so it has to be harmless on a lock that is not held.
        heldByChild = !lock.tryLock();
        lock.release();
        if (!heldByChild)
            ::usleep(10000);
    }
    EXPECT_TRUE(heldByChild);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child was killed without a chance to clean up, and waitpid has returned, so its
    // descriptors are closed. What remains is a lock file, which must not count as a held lock.
    EXPECT_TRUE(lock.tryLock());
}

TEST_F(Channel, ATextTheWindowRefusesIsReportedAsRefused)
{
    const int listener = ListenAt(path);
    ASSERT_GE(listener, 0);
    // Serve reads the message completely but sends kRefusal in place of the confirmation. This
    // must come out differently from no answer at all, which is Failed.
    std::thread server([&] { Serve(listener, true, nullptr, kRefusal); });
    EXPECT_EQ(HandToRunning(path, "long", 10000), Delivery::Refused);
    server.join();
    // Serve returns after one message, so the second hand-over needs a new thread.
    std::thread again([&] { Serve(listener, true, nullptr, kRefusal); });
    InstanceLock lock(path);
    // Nobody holds the lock here, but a window did answer, so the start reports the refusal and
    // does not begin to listen itself.
    EXPECT_EQ(HandOverOrListen(path, "long", 10000, {}, lock).claim, Claim::Refused);
    again.join();
    ::close(listener);
}

// A long runtime folder gives a path over the 108 bytes of a socket address: the socket
// goes into a private folder of the user's, named after the path, and works there.
TEST_F(Channel, APathTooLongForASocketIsMovedIntoAPrivateFolder)
{
    const std::string longPath = m_folder + "/" + std::string(200, 'k') + "/kolvenar.socket";
    const std::optional<std::string> fitted = FittingSocketPath(longPath, m_folder);
    // Ends the test on failure because the value is dereferenced below.
    ASSERT_TRUE(fitted);
    // Strictly less, because the address also has to hold the terminating nul.
    EXPECT_LT(fitted->size(), sizeof(sockaddr_un::sun_path));
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix:
    // a folder that carries the user's id.
    EXPECT_EQ(fitted->rfind(m_folder + "/kolvenar-" + std::to_string(::geteuid()) + "/", 0), 0u);
    // Each start works out the path by itself, so window and later start meet only if the same
    // input gives the same result.
    EXPECT_EQ(FittingSocketPath(longPath, m_folder), fitted) << "the same path each time";
    EXPECT_NE(FittingSocketPath(longPath + "2", m_folder), fitted) << "one per session";
    EXPECT_EQ(FittingSocketPath(path, m_folder), path) << "a path that fits stays";
    const int listener = ListenAt(*fitted);
    ASSERT_GE(listener, 0);
    std::string served;
    std::thread server([&] { served = Serve(listener, true); });
    EXPECT_EQ(HandToRunning(*fitted, "http://a/b", 10000), Delivery::Delivered);
    server.join();
    EXPECT_EQ(served, "http://a/b");
    ::close(listener);
}

TEST_F(Channel, APrivateFolderThatIsNotTheUsersOwnIsNotUsed)
{
    const std::string longPath = m_folder + "/" + std::string(200, 'k') + "/kolvenar.socket";
    // The folder FittingSocketPath would choose for this user, prepared here in advance in ways it
    // must not accept.
    const std::string folder = m_folder + "/kolvenar-" + std::to_string(::geteuid());
    struct Row {
        const char* name;
        std::function<void()> make;
    };
    // The chmod follows the mkdir because the umask may take bits away from the mode given to
    // mkdir, and the folder has to be open to others for certain. The link leads to a folder the
    // user does own, so checking the target alone would not catch it.
    const Row rows[] = {
        {"open to others",
         [&] {
             ::mkdir(folder.c_str(), 0755);
             ::chmod(folder.c_str(), 0755);
         }},
        {"a link to a folder of the user's", [&] { ::symlink(m_folder.c_str(), folder.c_str()); }},
        {"a file", [&] { ::close(::open(folder.c_str(), O_CREAT | O_WRONLY, 0600)); }},
        {"someone else's",
         [&] {
             ::mkdir(folder.c_str(), 0700);
             // Giving a folder to another user takes root, so for others this row is skipped below
             // instead of being tested with a folder that is really theirs.
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Works for each kind of leftover: for the link it removes the link itself and not the
        // folder it points to, which holds this test's files.
        std::filesystem::remove_all(folder);
        row.make();
        if (std::string(row.name) == "someone else's" && ::geteuid() != 0)
            continue; // only root can give a folder away
        // No second choice is tried: without an acceptable private folder there is no path at all.
        EXPECT_EQ(FittingSocketPath(longPath, m_folder), std::nullopt);
    }
}

TEST_F(Channel, APathTooLongForASocketListensNowhere)
{
    const std::string longPath = "/tmp/" + std::string(200, 'k') + ".socket";
    // The path is refused whole. Cutting it to fit would put the socket under another name,
    // possibly one shared by several long paths.
    EXPECT_EQ(ListenAt(longPath), -1);
    // A path that cannot be listened at cannot have a window behind it, so the sender reports
    // NoInstance and not a failed delivery.
    EXPECT_EQ(HandToRunning(longPath, "x", 1000), Delivery::NoInstance);
}

} // namespace
} // namespace kolvenar::instance
