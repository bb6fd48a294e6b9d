// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kolvenar::testing {

/// A real Wayland compositor on its headless backend, started by a test in a
/// temporary runtime directory, and the clients the test starts there. sway and weston
/// refuse to run as root, so when the test runs as root they and their clients run as
/// `nobody` (through setpriv). Every process started here is ended by the destructor.
class CompositorSession {
public:
    enum class Kind {
        Sway,   // wlroots: offers data control
        Weston, // offers none
    };

    /// `swayConfig`: more lines for sway's configuration.
    explicit CompositorSession(Kind kind, const std::string& swayConfig = {});
    ~CompositorSession();
    CompositorSession(const CompositorSession&) = delete;
    CompositorSession& operator=(const CompositorSession&) = delete;

    /// Empty when the compositor runs; else why it cannot (for GTEST_SKIP).
    const std::string& unavailable() const { return m_unavailable; }
    /// The compositor's socket, as an absolute path (a wl_display_connect name).
    const std::string& socket() const { return m_socket; }
    const std::string& runtimeDir() const { return m_runtimeDir; }
    /// The environment of a client of this compositor: a clean one with only the
    /// runtime directory, WAYLAND_DISPLAY, PATH and HOME, plus `extra` ("NAME=value").
    std::vector<std::string> clientEnvironment(const std::vector<std::string>& extra = {}) const;

    /// Starts `argv` in its own process group, as the compositor's user unless
    /// `asTestUser` (the window program needs the test's ICMP rights for its start-up).
    pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                const std::string& outputFile = {}, bool asTestUser = false);
    /// Runs `argv` to its end (at most `bound`); returns its exit status, -1 when it had to
    /// be ended. `output` receives what it wrote on standard output and standard error.
    int run(const std::vector<std::string>& argv, std::string* output = nullptr,
            const std::vector<std::string>& extraEnv = {},
            std::chrono::milliseconds bound = std::chrono::seconds(30), bool asTestUser = false);
    /// Ends a process started by start() and its process group.
    void end(pid_t pid);
    /// Waits for `pid` to end by itself (at most `bound`); its exit status, or -1.
    int wait(pid_t pid, std::chrono::milliseconds bound);

    /// sway only: runs a sway command through its IPC; the exit status of swaymsg.
    int swaymsg(const std::string& command);
    /// sway only: whether the window whose app_id is `appId` has the focus.
    bool hasFocus(const std::string& appId);
    /// sway only: waits until the window whose app_id is `appId` has the focus.
    bool waitForFocus(const std::string& appId, std::chrono::milliseconds bound);

private:
    pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                int outputFd, bool asTestUser);

    Kind m_kind;
    bool m_asNobody = false;
    std::string m_unavailable;
    std::string m_runtimeDir;
    std::string m_socket;
    pid_t m_compositor = -1;
    std::vector<pid_t> m_clients;
};

} // namespace kolvenar::testing
