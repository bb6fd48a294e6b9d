// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar::instance {

/// The longest text one start hands to another: 1 Mi characters of UTF-8 (up to 4 bytes
/// each). A link is a few hundred bytes; anything longer is refused whole.
inline constexpr size_t kMaxTextBytes = size_t{4} << 20;

/// The channel's socket in the user's runtime folder, one per graphical session: named
/// after the Wayland display, else the X display. Characters other than letters,
/// digits, ".", "_" and "-" become "_"; a display name that is a path keeps its last part.
std::string SocketPath(std::string_view runtimeDir, std::string_view waylandDisplay,
                       std::string_view x11Display);

enum class Delivery {
    Delivered,  // a running window took the text
    NoInstance, // nobody listens (no socket, or a stale one left by a crash)
    Failed,     // someone listens but did not confirm within the time allowed
};

/// Hands `utf8` to the window listening at `path` and waits up to `timeoutMs` for its
/// confirmation. A text over kMaxTextBytes is not sent (Failed).
Delivery HandToRunning(const std::string& path, std::string_view utf8, int timeoutMs);

/// A listening socket at `path` (non-blocking, close-on-exec, only the user may connect):
/// a socket file nobody answers on is taken over. -1 when another window listens there
/// or the socket cannot be made.
int ListenAt(const std::string& path);

/// Whether the peer of a connected socket runs as the same user as this process.
bool PeerIsSameUser(int fd);

/// One message as it arrives: a 4-byte big-endian length, then that many bytes of UTF-8.
class MessageReader {
public:
    enum class State { NeedMore, Done, Refused };

    /// Takes bytes as they arrive. Refused for a length over kMaxTextBytes or bytes after
    /// the message; the text is then never given.
    State feed(std::string_view bytes);
    State state() const { return m_state; }
    /// The text once Done.
    const std::string& text() const { return m_text; }

private:
    State m_state = State::NeedMore;
    unsigned char m_header[4] = {};
    size_t m_headerRead = 0;
    std::optional<size_t> m_length;
    std::string m_text;
};

/// The byte a window answers once it has taken a message.
inline constexpr char kAcknowledge = '\x06';

/// The message for `utf8`: its length header and the bytes.
std::string FrameMessage(std::string_view utf8);

} // namespace kolvenar::instance
