// SPDX-License-Identifier: MIT
#include "platform/instancechannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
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

} // namespace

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

std::string FrameMessage(std::string_view utf8)
{
    const auto length = static_cast<uint32_t>(utf8.size());
    std::string message{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                        static_cast<char>(length >> 8), static_cast<char>(length)};
    message += utf8;
    return message;
}

Delivery HandToRunning(const std::string& path, std::string_view utf8, int timeoutMs)
{
    const std::optional<sockaddr_un> address = Address(path);
    if (!address)
        return Delivery::NoInstance;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return Delivery::Failed;
    if (!Connect(fd.get(), *address))
        return errno == ENOENT || errno == ECONNREFUSED ? Delivery::NoInstance : Delivery::Failed;
    if (utf8.size() > kMaxTextBytes || !WriteAll(fd.get(), FrameMessage(utf8)))
        return Delivery::Failed;
    pollfd wait{fd.get(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    char answer = 0;
    if (ready == 1 && ::recv(fd.get(), &answer, 1, 0) == 1 && answer == kAcknowledge)
        return Delivery::Delivered;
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
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

MessageReader::State MessageReader::feed(std::string_view bytes)
{
    while (m_state == State::NeedMore && !bytes.empty()) {
        if (!m_length) {
            m_header[m_headerRead++] = static_cast<unsigned char>(bytes.front());
            bytes.remove_prefix(1);
            if (m_headerRead < 4)
                continue;
            const size_t length = size_t{m_header[0]} << 24 | size_t{m_header[1]} << 16 |
                                  size_t{m_header[2]} << 8 | size_t{m_header[3]};
            if (length > kMaxTextBytes) {
                m_state = State::Refused;
                break;
            }
            m_length = length;
            m_text.reserve(length);
        } else {
            const size_t take = std::min(bytes.size(), *m_length - m_text.size());
            m_text.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
        }
        if (m_length && m_text.size() == *m_length)
            m_state = State::Done;
    }
    if (m_state == State::Done && !bytes.empty())
        m_state = State::Refused; // one message per connection
    if (m_state == State::Refused)
        m_text.clear();
    return m_state;
}

} // namespace kolvenar::instance
