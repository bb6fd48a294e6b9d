// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"
#include "platform/instance/launchtokens.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kolvenar::instance {

/// The longest text one start hands to another: 1 Mi characters of UTF-8 (up to 4 bytes
/// each). A link is a few hundred bytes; anything longer is refused whole.
inline constexpr size_t kMaxTextBytes = size_t{4} << 20;

/// The longest text a window takes, in characters as the window counts them (UTF-16
/// units): 1 Mi. A longer one is answered with kRefusal and never shown.
inline constexpr size_t kMaxTextCharacters = size_t{1} << 20;

/// The channel's socket in the user's runtime folder, one per graphical session: named
/// after the Wayland display, else the X display. Characters other than letters,
/// digits, ".", "_" and "-" become "_"; a display name that is a path keeps its last part.
std::string SocketPath(std::string_view runtimeDir, std::string_view waylandDisplay,
                       std::string_view x11Display);

/// `path` when it fits a socket address; else a socket named after it in a private
/// folder of the user's own (`base`/kolvenar-UID, made 0700 and checked: a folder, no
/// link, owned by the user, open to nobody else). nullopt when that folder is not usable.
std::optional<std::string> FittingSocketPath(const std::string& path,
                                             const std::string& base = "/tmp");

enum class Delivery {
    Delivered,  // a running window took the text
    NoInstance, // nobody listens (no socket, or a stale one left by a crash)
    Refused,    // the window answered that the text is too long
    Failed,     // someone listens but did not confirm within the time allowed
};

/// Hands `utf8`, with the launch's tokens, to the window listening at `path`; connecting,
/// sending and the wait for the confirmation together take at most `timeoutMs` (a window
/// that does not read, whose queue is full, cannot hold a later start longer). A text
/// over kMaxTextBytes is not sent (Failed). A window that closes on the tokens unconfirmed
/// (one from before they were carried) is handed the text once more without them.
Delivery HandToRunning(const std::string& path, std::string_view utf8, int timeoutMs,
                       const LaunchTokens& launch = {});

/// HandToRunning of a message of another kind than a later start's text (its payload as
/// HandedMessage describes it); MessageKind::Text is HandToRunning itself.
Delivery HandMessageToRunning(const std::string& path, MessageKind kind, std::string_view payload,
                              int timeoutMs, const LaunchTokens& launch = {});

/// A listening socket at `path` (non-blocking, close-on-exec, only the user may connect):
/// a socket file nobody answers on is taken over. -1 when another window listens there
/// or the socket cannot be made.
int ListenAt(const std::string& path);

/// The lock a window holds for its whole life, in a file beside its socket
/// (`socketPath` + ".lock"). The kernel lets it go when the process ends, however it ends,
/// so a lock nobody holds means no window, whatever socket file is left.
class InstanceLock {
public:
    explicit InstanceLock(std::string socketPath) : m_path(std::move(socketPath) + ".lock") {}
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Takes the lock unless another process holds it; true once held.
    bool tryLock();
    bool held() const { return m_fd >= 0; }
    void release();

private:
    std::string m_path;
    int m_fd = -1;
};

enum class Claim {
    HandedOver,   // the running window took the text
    Listening,    // this start is the window: `listener` takes later starts
    Refused,      // the running window refused the text (too long)
    NotAnswering, // another process holds the lock and took nothing within the bound
    Unavailable,  // no channel can be made here: the start runs on its own
};

struct Claimed {
    Claim claim = Claim::Unavailable;
    int listener = -1;
};

/// A start's hand-over, bounded by `timeoutMs` as a whole: hands `utf8` to the window of
/// `lock`'s socket `path`, or, when no process holds the lock, takes it and listens (a
/// socket file with nobody behind it is taken over). While another process holds it (a
/// window, or a start about to be one) this start never listens: it waits for that
/// window within the bound, and is NotAnswering after. The lock stays held while
/// Listening and is let go otherwise.
Claimed HandOverOrListen(const std::string& path, std::string_view utf8, int timeoutMs,
                         const LaunchTokens& launch, InstanceLock& lock);

/// Whether the peer of a connected socket runs as the same user as this process.
bool PeerIsSameUser(int fd);

/// Set in a message's length header when the launch's tokens follow its text.
inline constexpr uint32_t kLaunchTokensFlag = uint32_t{1} << 31;
/// Set in a message's length header when one byte, its MessageKind, follows the header,
/// before the text. A later start's text never carries it, so its message stays as it was.
inline constexpr uint32_t kMessageKindFlag = uint32_t{1} << 30;

/// One message as it arrives: a 4-byte big-endian length, then that many bytes of UTF-8.
/// With kMessageKindFlag in the length, a kind byte comes first. With kLaunchTokensFlag,
/// the text is followed by the activation token and the startup id, each a 2-byte
/// big-endian length and its bytes (empty when absent).
class MessageReader {
public:
    enum class State { NeedMore, Done, Refused };

    /// Takes bytes as they arrive. Refused for a length over kMaxTextBytes, a kind this
    /// window does not know or bytes after the message; the text is then never given. A token that
    /// is not usable is dropped and the text still given.
    State feed(std::string_view bytes);
    State state() const { return m_state; }
    /// The text once Done.
    const std::string& text() const { return m_text; }
    /// What the text is once Done: a later start's text, or a payload of another kind.
    MessageKind kind() const { return m_kind; }
    /// The launch's usable tokens once Done.
    const LaunchTokens& launch() const { return m_launch; }

private:
    enum class Stage { Header, Kind, Text, TokenLength, Token, StartupIdLength, StartupId, End };

    State m_state = State::NeedMore;
    Stage m_stage = Stage::Header;
    bool m_withTokens = false;
    bool m_withKind = false;
    MessageKind m_kind = MessageKind::Text;
    size_t m_length = 0; // of the text or token being read
    std::string m_field; // a header or token being read
    std::string m_text;
    LaunchTokens m_launch;
};

/// The byte a window answers once it has taken a message.
inline constexpr char kAcknowledge = '\x06';
/// The byte a window answers to a text over kMaxTextCharacters, which it does not take.
inline constexpr char kRefusal = '\x15';

/// The message for `utf8`: its length header and the bytes, and the launch's tokens when
/// it has usable ones (one that is not usable is sent empty).
std::string FrameMessage(std::string_view utf8, const LaunchTokens& launch = {},
                         MessageKind kind = MessageKind::Text);

} // namespace kolvenar::instance
