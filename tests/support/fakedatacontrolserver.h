// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kolvenar::testing {

/// A compositor of the test's own, built on libwayland-server, that offers a seat and
/// ext-data-control-v1 (and, if asked, an unused wlroots data-control global beside
/// it): for the protocol cases no real compositor here can play (no compositor in
/// Debian 12 offers ext-data-control-v1). It runs on its own thread; every call
/// below is carried out there.
class FakeDataControlServer {
public:
    /// What the offering client does with the pipe it is asked to write into.
    struct Data {
        enum class Kind { Write, NeverEnd } kind = Kind::Write;
        std::string bytes;
    };

    /// Listens in the folder $XDG_RUNTIME_DIR names; `alsoWlr`: offer the wlroots
    /// manager too.
    explicit FakeDataControlServer(bool alsoWlr = false);
    ~FakeDataControlServer();
    FakeDataControlServer(const FakeDataControlServer&) = delete;
    FakeDataControlServer& operator=(const FakeDataControlServer&) = delete;

    /// The socket's name, for wl_display_connect.
    const std::string& socket() const { return m_socket; }

    /// A new selection offering `types`; every request for it gets `data`.
    void select(const std::vector<std::string>& types, const Data& data);
    /// Several selections in one burst: the client receives them together.
    void selectInOneBurst(const std::vector<std::vector<std::string>>& types, const Data& data);
    /// The selection is cleared.
    void clear();
    /// A new primary selection (text merely selected) offering `types`.
    void selectPrimary(const std::vector<std::string>& types, const Data& data);
    /// The device is withdrawn (as when its seat goes away).
    void finishDevices();

    /// Waits (at most `bound`) until `done` holds on the server's thread.
    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds bound = std::chrono::seconds(20));

    // Read on the server's thread only (inside waitFor).
    struct Counts {
        std::vector<std::string> asked; // the mime type of each receive request
        int liveOffers = 0;             // offers the client has not destroyed yet
        int devices = 0;                // devices made
        int wlrBinds = 0;               // binds of the wlroots manager
    };
    const Counts& counts() const;
    /// A copy of the counts, taken on the server's thread.
    Counts snapshot();

    struct State;

private:
    std::unique_ptr<State> m_state;
    std::string m_socket;
};

} // namespace kolvenar::testing
