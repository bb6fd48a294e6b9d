// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kolvenar::test {

/// A private desktop for window tests: an X server (Xvfb) on a free display, a real
/// window manager (icewm) on it, and a private D-Bus session bus. Every process it
/// starts is ended, by its id, when the object goes.
class DesktopSession {
public:
    /// `windowOptions`: lines of icewm's winoptions file, rules for the windows it
    /// manages ("kolvenar.startMinimized: 1").
    explicit DesktopSession(const std::string& windowOptions = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    /// Empty when everything runs; else why not (a missing program, a failed start).
    const std::string& failure() const { return m_failure; }
    const std::string& display() const { return m_display; }       // ":N"
    const std::string& busAddress() const { return m_busAddress; } // "unix:path=..."

private:
    void startAll(const std::string& windowOptions);
    pid_t start(const std::vector<std::string>& argv, int keepFd = -1);
    void fail(std::string why);

    std::vector<pid_t> m_children;
    std::string m_failure;
    std::string m_display;
    std::string m_busAddress;
    std::string m_configDir;
};

/// Runs a program to its end (no shell) with the session's display; its standard output.
std::string RunAndRead(const std::vector<std::string>& argv);

} // namespace kolvenar::test
