// SPDX-License-Identifier: MIT
#pragma once

#include "platform/wayland/selectionstore.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kolvenar::wayland {

struct WatcherLimits {
    /// An offer larger than this is no text the program takes. The batch view takes a
    /// clipboard text of up to 16 Mi UTF-16 units (a page's list of 100,000 links and more),
    /// at most three bytes of UTF-8 each; the single-link cycle applies its own, far smaller
    /// cap to what is read.
    std::size_t maxBytes = std::size_t{48} << 20;
    /// An offer that has not ended by then is given up (a writer that never closes).
    std::chrono::milliseconds readTimeout{3000};
    /// How long start-up waits for the compositor's list of globals.
    std::chrono::milliseconds connectBound{1000};
};

/// Follows a Wayland seat's selection through the data-control protocol
/// (ext-data-control-v1 when the compositor offers it, else the wlroots one) on a
/// connection and a thread of its own, so it sees every copy without the window ever
/// having the focus. The thread sleeps until the compositor reports a change; each
/// change's text is read there, within the limits.
class DataControlWatcher {
public:
    /// Connects to the compositor `display` names (nullptr: $WAYLAND_DISPLAY) and starts
    /// watching; nothing when there is no compositor or it offers no data control.
    static std::unique_ptr<DataControlWatcher> Start(const char* display = nullptr,
                                                     const WatcherLimits& limits = {});
    ~DataControlWatcher();
    DataControlWatcher(const DataControlWatcher&) = delete;
    DataControlWatcher& operator=(const DataControlWatcher&) = delete;

    /// The manager interface in use: "ext_data_control_manager_v1" or
    /// "zwlr_data_control_manager_v1".
    const std::string& protocol() const;
    /// The latest text seen, and the program's own writes (see SelectionStore).
    SelectionStore& selection() { return m_store; }
    const SelectionStore& selection() const { return m_store; }

    class Connection;

private:
    DataControlWatcher() = default;

    SelectionStore m_store;
    std::unique_ptr<Connection> m_connection;
};

} // namespace kolvenar::wayland
