// SPDX-License-Identifier: MIT
#include "platform/instance/instancechannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kolvenar::instance {

namespace {

using Clock = std::chrono::steady_clock;

/// How long a start waits before it looks again at a queue that is full or a window
/// that is still starting.
constexpr auto kRetryPause = std::chrono::milliseconds(50);

/// The milliseconds left until `deadline`, at least 0 (for poll).
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

/// Waits until `fd` is ready for `events` or `deadline` passes; whether it is ready.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd wait{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
    } while (ready < 0 && errno == EINTR);
    return ready == 1;
}

/// Closes a descriptor on every way out unless released.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

std::optional<sockaddr_un> Address(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

/// Connects the non-blocking `fd`. A listener whose queue is full (a window that does not
/// accept) makes a blocking connect wait without end; this one looks again until
/// `deadline`, then fails with EAGAIN.
bool Connect(int fd, const sockaddr_un& address, Clock::time_point deadline)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || Clock::now() + kRetryPause >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline)
{
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline))
                return false;
            continue;
        }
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
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
    return out;
}

uint32_t FromBigEndian(std::string_view bytes)
{
    uint32_t value = 0;
    for (char c : bytes)
        value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

/// Appends to `into` what `bytes` has of the `size` it should hold; whether it is whole.
bool Fill(std::string& into, size_t size, std::string_view& bytes)
{
    const size_t take = std::min(bytes.size(), size - into.size());
    into.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    return into.size() == size;
}

enum class Answer { Confirmed, Refused, ClosedUnconfirmed, None };

Answer AwaitConfirmation(int fd, Clock::time_point deadline)
{
    if (!WaitFor(fd, POLLIN, deadline))
        return Answer::None;
    char answer = 0;
    ssize_t got;
    do {
        got = ::recv(fd, &answer, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got == 1 && answer == kAcknowledge)
        return Answer::Confirmed;
    if (got == 1 && answer == kRefusal)
        return Answer::Refused;
    // Closed, or reset by a close with the message unread.
    return got == 0 || (got < 0 && errno == ECONNRESET) ? Answer::ClosedUnconfirmed : Answer::None;
}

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

/// A 64-bit FNV-1a hash, as sixteen hex digits: names a socket after a path too long to be one.
std::string PathHash(std::string_view path)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    char digits[17];
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

Delivery HandUntil(const sockaddr_un& address, std::string_view utf8, Clock::time_point deadline,
                   const LaunchTokens& launch, MessageKind kind)
{
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0)
        return Delivery::Failed;
    if (!Connect(fd.get(), address, deadline))
        return errno == ENOENT || errno == ECONNREFUSED ? Delivery::NoInstance : Delivery::Failed;
    const std::string message =
        utf8.size() <= kMaxTextBytes ? FrameMessage(utf8, launch, kind) : "";
    if (message.empty() || !WriteAll(fd.get(), message, deadline))
        return Delivery::Failed;
    switch (AwaitConfirmation(fd.get(), deadline)) {
    case Answer::Confirmed:
        return Delivery::Delivered;
    case Answer::Refused:
        return Delivery::Refused;
    case Answer::ClosedUnconfirmed:
        // A window that does not know the tokens refuses the message whole, so it took
        // nothing: the text alone goes once more, within what is left of the time.
        if (FromBigEndian(std::string_view(message).substr(0, 4)) & kLaunchTokensFlag)
            return HandUntil(address, utf8, deadline, {}, kind);
        return Delivery::Failed;
    case Answer::None:
        return Delivery::Failed;
    }
    return Delivery::Failed;
}

} // namespace

std::optional<std::string> FittingSocketPath(const std::string& path, const std::string& base)
{
    if (path.size() < sizeof(sockaddr_un::sun_path))
        return path;
    const uid_t user = ::geteuid();
    const std::string folder = base + "/kolvenar-" + std::to_string(user);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // Made by someone else before us, or a link to elsewhere: not ours to put a socket in.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != user || (status.st_mode & 0077) != 0)
        return std::nullopt;
    return folder + "/" + PathHash(path) + ".socket";
}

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

std::string FrameMessage(std::string_view utf8, const LaunchTokens& launch, MessageKind kind)
{
    const auto usable = [](const std::string& token) {
        return IsUsableLaunchToken(token) ? std::string_view(token) : std::string_view();
    };
    const std::string_view token = usable(launch.activationToken);
    const std::string_view startupId = usable(launch.startupId);
    const bool withTokens = !token.empty() || !startupId.empty();
    const bool withKind = kind != MessageKind::Text;
    std::string message =
        BigEndian(static_cast<uint32_t>(utf8.size()) | (withTokens ? kLaunchTokensFlag : 0) |
                      (withKind ? kMessageKindFlag : 0),
                  4);
    if (withKind)
        message += static_cast<char>(kind);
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
    return HandUntil(*address, utf8, Clock::now() + std::chrono::milliseconds(timeoutMs), launch,
                     MessageKind::Text);
}

Delivery HandMessageToRunning(const std::string& path, MessageKind kind, std::string_view payload,
                              int timeoutMs, const LaunchTokens& launch)
{
    const std::optional<sockaddr_un> address = Address(path);
    if (!address)
        return Delivery::NoInstance;
    return HandUntil(*address, payload, Clock::now() + std::chrono::milliseconds(timeoutMs), launch,
                     kind);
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
        // A socket file left by a crash: nobody answers on it, so it is taken over. One
        // with a full queue has someone behind it (EAGAIN): it stays.
        Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (probe.get() >= 0 && !Connect(probe.get(), *address, Clock::now()) &&
            errno == ECONNREFUSED) {
            ::unlink(path.c_str());
            bound = ::bind(fd.get(), raw, sizeof(*address));
        }
    }
    // The runtime folder is the user's own already; the socket is as well.
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0)
        return -1;
    return fd.release();
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::release()
{
    // The file stays: removing it while another start waits on it would give two locks.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

Claimed HandOverOrListen(const std::string& path, std::string_view utf8, int timeoutMs,
                         const LaunchTokens& launch, InstanceLock& lock)
{
    const std::optional<sockaddr_un> address = Address(path);
    if (!address)
        return {};
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const bool mine = lock.tryLock();
        switch (HandUntil(*address, utf8, deadline, launch, MessageKind::Text)) {
        case Delivery::Delivered:
            lock.release();
            return {Claim::HandedOver};
        case Delivery::Refused:
            lock.release();
            return {Claim::Refused};
        case Delivery::Failed:
            // Someone is behind the socket and took nothing in time: never a second window.
            lock.release();
            return {Claim::NotAnswering};
        case Delivery::NoInstance:
            if (mine) {
                const int listener = ListenAt(path);
                if (listener < 0) {
                    lock.release();
                    return {};
                }
                return {Claim::Listening, listener};
            }
            break; // the lock's holder is starting, or ending: look again
        }
        if (Clock::now() + kRetryPause >= deadline)
            return {Claim::NotAnswering};
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool PeerIsSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

MessageReader::State MessageReader::feed(std::string_view bytes)
{
    while (m_state == State::NeedMore) {
        switch (m_stage) {
        case Stage::Header: {
            if (!Fill(m_field, 4, bytes))
                return m_state;
            const uint32_t header = FromBigEndian(m_field);
            m_field.clear();
            m_withTokens = (header & kLaunchTokensFlag) != 0;
            m_withKind = (header & kMessageKindFlag) != 0;
            m_length = header & ~(kLaunchTokensFlag | kMessageKindFlag);
            if (m_length > kMaxTextBytes) {
                m_state = State::Refused;
                break;
            }
            m_text.reserve(m_length);
            m_stage = m_withKind ? Stage::Kind : Stage::Text;
            break;
        }
        case Stage::Kind: {
            if (!Fill(m_field, 1, bytes))
                return m_state;
            const std::optional<MessageKind> kind = KnownMessageKind(m_field[0]);
            m_field.clear();
            // A kind this window does not know is refused whole, never shown as a text.
            if (!kind || *kind == MessageKind::Text) {
                m_state = State::Refused;
                break;
            }
            m_kind = *kind;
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
    if (m_state == State::Done && !bytes.empty())
        m_state = State::Refused; // one message per connection
    if (m_state == State::Refused) {
        m_text.clear();
        m_launch = {};
        m_kind = MessageKind::Text;
    }
    return m_state;
}

} // namespace kolvenar::instance
