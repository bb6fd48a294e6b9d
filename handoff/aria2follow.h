// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <chrono>
#include <string>
#include <vector>

namespace kolvenar {

/// A download handed to aria2 that has ended.
struct Aria2Ended {
    std::string gid;
    std::string name;  // as the user reads it (UTF-8)
    bool done = false; // complete; otherwise failed
    std::string error; // failed: aria2's errorMessage (UTF-8), or what else ended it
};

/// The downloads handed to aria2 whose end is still to be seen. Each poll asks aria2 about
/// all of them in one system.multicall of aria2.tellStatus, on the kept connection.
class Aria2Follow {
public:
    /// Follows `gid`, shown as `name`.
    void add(std::string gid, std::string name);
    bool empty() const { return m_open.empty(); }
    size_t size() const { return m_open.size(); }

    /// Asks aria2 once. Returns the downloads that ended since the last poll (no longer
    /// followed); `call` says whether aria2 answered (Accepted) or why not, and the downloads
    /// stay followed when it did not.
    std::vector<Aria2Ended> poll(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                 Aria2Result& call,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

    /// The text of the title note for an ended download: "下载完成：NAME" or
    /// "下载失败：NAME（ERROR）".
    static std::string NoteText(const Aria2Ended& ended);

private:
    struct Open {
        std::string gid;
        std::string name;
    };
    std::vector<Open> m_open;
};

/// The body of one system.multicall of aria2.tellStatus for `gids` (status and
/// errorMessage only).
std::string Aria2TellStatusBody(const std::vector<std::string>& gids, std::string_view secret,
                                std::int64_t id);

} // namespace kolvenar
