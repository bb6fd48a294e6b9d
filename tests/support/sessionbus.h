// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <sys/types.h>

namespace kolvenar::test {

/// A private D-Bus session bus of the test's own (dbus-daemon with a configuration that
/// activates no service), ended by its id when the object goes.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    /// "unix:path=...", or empty when dbus-daemon did not start.
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_dir;
    std::string m_address;
};

} // namespace kolvenar::test
