// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kolvenar::net {
class HttpClient;
}

namespace kolvenar::test {

/// A real aria2c with its JSON-RPC interface on 127.0.0.1 (a free port), a secret and
/// a download folder of its own. It is started so that nothing leaves the machine: no
/// settings file, no DHT, no peer exchange, no local peer discovery, no asynchronous
/// DNS, no proxy; and it ends with the test process at the latest.
class Aria2Process {
public:
    /// `secret` is the start of the RPC secret; secret() gives the whole one. `options`
    /// are further aria2c options.
    explicit Aria2Process(std::string secret, std::vector<std::string> options = {});
    ~Aria2Process();
    Aria2Process(const Aria2Process&) = delete;
    Aria2Process& operator=(const Aria2Process&) = delete;

    /// Whether aria2 started and answers; otherwise `problem()` says why.
    bool running() const { return m_pid > 0; }
    const std::string& problem() const { return m_problem; }

    /// "http://127.0.0.1:PORT/jsonrpc"
    std::string rpcUrl() const;
    const std::string& secret() const { return m_secret; }
    const std::filesystem::path& downloadDir() const { return m_dir; }

    /// Ends aria2 and waits for it; its port is then closed.
    void stop();

    /// The "status" of download `gid` once it is no longer waiting or active
    /// ("complete", "error", "removed"), polling for at most `bound`; "timeout" when the
    /// bound ran out. With "error", `errorMessage` gets aria2's text.
    std::string waitUntilDone(const std::string& gid, std::string* errorMessage = nullptr,
                              std::chrono::seconds bound = std::chrono::seconds(60));

private:
    bool start(int port);
    /// One JSON-RPC call with the token and `params` (a JSON text of further parameters,
    /// each followed by a comma, or empty); the answer's body, empty without one.
    std::string call(const std::string& method, const std::string& params);

    std::string m_secret;
    std::vector<std::string> m_options;
    std::filesystem::path m_home;
    std::filesystem::path m_dir;
    std::string m_problem;
    int m_port = 0;
    pid_t m_pid = -1;
    std::unique_ptr<net::HttpClient> m_client;
};

} // namespace kolvenar::test
