// SPDX-License-Identifier: MIT
#include "platform/instancechannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace kolvenar::instance {

namespace {

/// Closes a descriptor on every way out unless released.
class Fd {
public:
    // Takes ownership of the descriptor. The -1 of a failed socket() is accepted too and never
    // closed, so callers test get() afterwards.
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, the second time perhaps hitting a descriptor
    // opened in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Leaves -1 behind, so the destructor does nothing and closing falls to the caller.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Gives nothing when the path is empty or does not fit together with its ending NUL: with Linux's
// 108-byte sun_path, 107 bytes is the longest path taken.
std::optional<sockaddr_un> Address(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// On failure errno stays as connect set it; HandToRunning and ListenAt read it to tell a socket
// without a listener from other errors.
bool Connect(int fd, const sockaddr_un& address)
{
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which would end
        // the process by default. send may take only part of the bytes, so the loop carries on
        // with the rest.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

/// The low `bytes` bytes of `value`, most significant first.
std::string BigEndian(uint32_t value, int bytes)
{
    std::string out;
    // For 300 in two bytes the shifts are 8 and 0, giving 01 2c; the cast keeps just the low eight
    // bits of each shifted value.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
    return out;
}

uint32_t FromBigEndian(std::string_view bytes)
{
    uint32_t value = 0;
    // Without the unsigned cast a byte such as 0x80 could be sign-extended and overwrite the
    // higher bytes already gathered.
    for (char c : bytes)
        value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

/// Appends to `into` what `bytes` has of the `size` it should hold; whether it is whole.
bool Fill(std::string& into, size_t size, std::string_view& bytes)
{
    // With 3 of 4 bytes held and 5 arriving, 1 is taken and 4 stay in `bytes` for the next stage.
    // `into` must never be longer than `size`, or the subtraction would wrap. A size of 0 is whole
    // at once, without input.
    const size_t take = std::min(bytes.size(), size - into.size());
    into.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    return into.size() == size;
}

enum class Answer { Confirmed, ClosedUnconfirmed, None };

// Waits for the single answer byte. A timeout or an unexpected byte gives None; a close without an
// answer is kept apart because HandToRunning may then try again.
Answer AwaitConfirmation(int fd, int timeoutMs)
{
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1)
        return Answer::None;
    char answer = 0;
    const ssize_t got = ::recv(fd, &answer, 1, 0);
    if (got == 1 && answer == kAcknowledge)
        return Answer::Confirmed;
    // Closed, or reset by a close with the message unread.
    return got == 0 || (got < 0 && errno == ECONNRESET) ? Answer::ClosedUnconfirmed : Answer::None;
}

// Keeps the name free of slashes, so it cannot lead out of the runtime folder:
// "/run/user/1000/wayland-0" becomes "wayland-0" and ":0.0" becomes "_0.0". The cut to 64 bytes
// helps the whole path fit a socket address.
std::string SafeName(std::string_view name)
{
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string safe;
    for (char c : name.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        safe += plain ? c : '_';
    }
    return safe;
}

} // namespace

// "/run/user/1000" with the Wayland display "wayland-0" gives
// "/run/user/1000/kolvenar-wayland-wayland-0.socket". Listener and sender must pass the same
// values to meet at one socket.
std::string SocketPath(std::string_view runtimeDir, std::string_view waylandDisplay,
                       std::string_view x11Display)
{
    std::string session = !waylandDisplay.empty() ? "wayland-" + SafeName(waylandDisplay)
                          : !x11Display.empty()   ? "x11-" + SafeName(x11Display)
                                                  : std::string("nodisplay");
    std::string path(runtimeDir);
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "kolvenar-" + session + ".socket";
}

std::string FrameMessage(std::string_view utf8, const LaunchTokens& launch)
{
    const auto usable = [](const std::string& token) {
        return IsUsableLaunchToken(token) ? std::string_view(token) : std::string_view();
    };
    const std::string_view token = usable(launch.activationToken);
    const std::string_view startupId = usable(launch.startupId);
    const bool withTokens = !token.empty() || !startupId.empty();
    // The flag takes the top bit of the length, so the text must stay under 2^31 bytes. "hi" with
    // only the startup id "a" is sent as 80 00 00 02, 68 69, 00 00, 00 01, 61: the absent token
    // still gets its zero length, since the reader expects both fields in this order.
    std::string message =
        BigEndian(static_cast<uint32_t>(utf8.size()) | (withTokens ? kLaunchTokensFlag : 0), 4);
    message += utf8;
    if (withTokens) {
        for (std::string_view field : {token, startupId}) {
            message += BigEndian(static_cast<uint32_t>(field.size()), 2);
            message += field;
        }
    }
    return message;
}

Delivery HandToRunning(const std::string& path, std::string_view utf8, int timeoutMs,
                       const LaunchTokens& launch)
{
    const std::optional<sockaddr_un> address = Address(path);
    if (!address)
        return Delivery::NoInstance;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return Delivery::Failed;
    if (!Connect(fd.get(), *address))
        return errno == ENOENT || errno == ECONNREFUSED ? Delivery::NoInstance : Delivery::Failed;
    // An empty message can stand for "too long" because a framed one has at least its four header
    // bytes, even for an empty text.
    const std::string message = utf8.size() <= kMaxTextBytes ? FrameMessage(utf8, launch) : "";
    if (message.empty() || !WriteAll(fd.get(), message))
        return Delivery::Failed;
    // The second attempt carries no tokens, so its header lacks the flag and the recursion ends
    // there. Each attempt waits up to its own `timeoutMs`.
    switch (AwaitConfirmation(fd.get(), timeoutMs)) {
    case Answer::Confirmed:
        return Delivery::Delivered;
    case Answer::ClosedUnconfirmed:
        // A window that does not know the tokens refuses the message whole, so it took
        // nothing: the text alone goes once more.
        if (FromBigEndian(std::string_view(message).substr(0, 4)) & kLaunchTokensFlag)
            return HandToRunning(path, utf8, timeoutMs);
        return Delivery::Failed;
    case Answer::None:
        return Delivery::Failed;
    }
    return Delivery::Failed;
}

int ListenAt(const std::string& path)
{
    const std::optional<sockaddr_un> address = Address(path);
    if (!address)
        return -1;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0)
        return -1;
    const auto* raw = reinterpret_cast<const sockaddr*>(&*address);
    int bound = ::bind(fd.get(), raw, sizeof(*address));
    if (bound != 0 && errno == EADDRINUSE) {
        // A socket file left by a crash: nobody answers on it, so it is taken over.
        Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // A connection that succeeds means another window is listening, so the file stays and the
        // failed bind leads to -1. Only a refusal allows the unlink, which must come first because
        // bind does not replace an existing file.
        if (probe.get() >= 0 && !Connect(probe.get(), *address) && errno == ECONNREFUSED) {
            ::unlink(path.c_str());
            bound = ::bind(fd.get(), raw, sizeof(*address));
        }
    }
    // The runtime folder is the user's own already; the socket is as well.
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0)
        return -1;
    return fd.release();
}

bool PeerIsSameUser(int fd)
{
    // The kernel supplies these credentials for the connected peer; nothing the peer writes into
    // the stream affects them.
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Keeps its place in m_stage and the partly filled strings between calls, so a message may be
// split anywhere, even inside a length. Each pass completes one stage or returns to wait for more
// bytes.
MessageReader::State MessageReader::feed(std::string_view bytes)
{
    while (m_state == State::NeedMore) {
        switch (m_stage) {
        case Stage::Header: {
            if (!Fill(m_field, 4, bytes))
                return m_state;
            // 80 00 00 05 reads as 0x80000005: tokens follow, and the text is 5 bytes long.
            const uint32_t header = FromBigEndian(m_field);
            m_field.clear();
            m_withTokens = (header & kLaunchTokensFlag) != 0;
            m_length = header & ~kLaunchTokensFlag;
            // Checked before the reserve below, so a header alone cannot ask for more memory than
            // the longest text allowed.
            if (m_length > kMaxTextBytes) {
                m_state = State::Refused;
                break;
            }
            m_text.reserve(m_length);
            m_stage = Stage::Text;
            break;
        }
        case Stage::Text:
            if (!Fill(m_text, m_length, bytes))
                return m_state;
            m_stage = m_withTokens ? Stage::TokenLength : Stage::End;
            break;
        case Stage::TokenLength:
        case Stage::StartupIdLength:
            if (!Fill(m_field, 2, bytes))
                return m_state;
            m_length = FromBigEndian(m_field);
            m_field.clear();
            m_stage = m_stage == Stage::TokenLength ? Stage::Token : Stage::StartupId;
            break;
        case Stage::Token:
        case Stage::StartupId: {
            // Read whole (at most 64 KiB) even when it is not usable: the text still counts.
            if (!Fill(m_field, m_length, bytes))
                return m_state;
            // An unusable token leaves its member empty, and reading goes on in step with the
            // sender's fields.
            std::string& token =
                m_stage == Stage::Token ? m_launch.activationToken : m_launch.startupId;
            if (IsUsableLaunchToken(m_field))
                token = m_field;
            m_field.clear();
            m_stage = m_stage == Stage::Token ? Stage::StartupIdLength : Stage::End;
            break;
        }
        case Stage::End:
            m_state = State::Done;
            break;
        }
    }
    // This also holds for a later call: more bytes after Done turn the state to Refused and
    // withdraw the text, so a caller should take the text only when it expects no more input.
    if (m_state == State::Done && !bytes.empty())
        m_state = State::Refused; // one message per connection
    if (m_state == State::Refused) {
        m_text.clear();
        m_launch = {};
    }
    return m_state;
}

} // namespace kolvenar::instance
