// SPDX-License-Identifier: MIT
#include "aria2process.h"

#include "text/utf8.h"
#include "platform/httpclient.h"
#include "json/json.h"
#include "json/jsonwriter.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

// Runs one aria2c child for a test and talks JSON-RPC to it over loopback. The constructor makes a
// temporary home and calls start() with a new port up to five times, until an attempt leaves m_pid
// positive, which is what running() reads. start() builds arguments and environment, spawns aria2c
// and polls it through call(); waitUntilDone() later polls a download through the same call().
// stop() ends and reaps the child, and the destructor calls it before deleting the folder.
extern char** environ;

namespace kolvenar::test {

namespace {

using namespace std::chrono_literals;

/// A port that was free a moment ago (aria2 cannot be given port 0).
int FreePort()
{
    // sin_port stays 0 from the braces, so bind lets the kernel choose a port and getsockname
    // reads the choice back. The socket is closed before aria2 binds the port, so another process
    // may take it in between. The result is 0 when one of the socket calls fails.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// HOME is listed although it is no proxy setting: start() adds a HOME of its own, and the
// inherited one must not stand beside it. Each name includes the "=", so a longer variable such as
// "no_proxy_x=1" is kept.
bool IsProxyVariable(const char* entry)
{
    static constexpr const char* kNames[] = {
        "http_proxy=",  "https_proxy=", "ftp_proxy=", "all_proxy=", "no_proxy=", "HTTP_PROXY=",
        "HTTPS_PROXY=", "FTP_PROXY=",   "ALL_PROXY=", "NO_PROXY=",  "HOME="};
    for (const char* name : kNames) {
        if (std::strncmp(entry, name, std::strlen(name)) == 0)
            return true;
    }
    return false;
}

} // namespace

Aria2Process::Aria2Process(std::string secret, std::vector<std::string> options)
    : m_secret(std::move(secret)), m_options(std::move(options)),
      m_client(net::OpenHttpSession("kolvenar-test"))
{
    // Tests run side by side: a secret of this instance's own makes sure that an aria2 of
    // another test, on a port that was just ours, never passes for this one.
    m_secret.append("-").append(std::to_string(getpid()));
    // A given secret "s" in process 42 becomes "s-42-" followed by a random number.
    m_secret.append("-").append(std::to_string(std::random_device{}()));
    char pattern[] = "/tmp/kolvenar-aria2-XXXXXX";
    // On failure m_home stays empty and m_pid stays -1, so running() is false and the destructor
    // deletes nothing.
    if (!mkdtemp(pattern)) {
        m_problem = "no temporary folder";
        return;
    }
    m_home = pattern;
    m_dir = m_home / "downloads";
    std::filesystem::create_directories(m_dir);
    // Another test may take the free port first; aria2 then ends at once, and a new
    // port is tried.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt)
        start(FreePort());
}

Aria2Process::~Aria2Process()
{
    stop();
    // With an error code, a failed deletion is not thrown out of the destructor as a
    // filesystem_error.
    std::error_code ignored;
    if (!m_home.empty())
        std::filesystem::remove_all(m_home, ignored);
}

std::string Aria2Process::rpcUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/jsonrpc";
}

bool Aria2Process::start(int port)
{
    m_port = port;
    std::vector<std::string> args = {
        "aria2c",
        "--no-conf=true",
        "--enable-rpc=true",
        "--rpc-listen-all=false",
        "--rpc-listen-port=" + std::to_string(port),
        "--rpc-secret=" + m_secret,
        "--dir=" + m_dir.string(),
        "--enable-dht=false",
        "--enable-dht6=false",
        "--enable-peer-exchange=false",
        "--bt-enable-lpd=false",
        "--follow-torrent=false",
        "--follow-metalink=false",
        "--async-dns=false",
        "--disable-ipv6=true",
        "--no-netrc=true",
        "--all-proxy=",
        // A test server that closes its connections may meet aria2 reusing one: try again.
        "--max-tries=3",
        "--retry-wait=0",
        "--split=1",
        "--file-allocation=none",
        "--auto-save-interval=0",
        "--allow-overwrite=true",
        "--auto-file-renaming=false",
        "--summary-interval=0",
        "--show-console-readout=false",
        "--console-log-level=error",
        "--quiet=true",
        "--stop-with-process=" + std::to_string(getpid()),
    };
    args.insert(args.end(), m_options.begin(), m_options.end());
    // argv and envp hold bare pointers into args and envStore. Each is filled only after its
    // string vector is complete, because a later push_back could move the strings and leave the
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** entry = environ; *entry; ++entry) {
        if (!IsProxyVariable(*entry))
            envStore.emplace_back(*entry);
    }
    envStore.push_back("HOME=" + m_home.string());
    std::vector<char*> envp;
    for (std::string& entry : envStore)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawnp(&pid, "aria2c", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        m_problem = "aria2c cannot be started (Debian package aria2)";
        return false;
    }
    // Bounded wait for the RPC port: a slow machine takes a moment, a taken port ends
    // aria2 at once.
    m_pid = pid;
    // 200 rounds with pauses of 50 ms wait at least 10 seconds, more when the calls take time. The
    // child is checked before each call, so one that died at once is reported without waiting.
    // That waitpid also reaps it, so m_pid must be reset or stop() would signal an id that is no
    // longer ours.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = -1;
            m_problem = "aria2c ended at start (port " + std::to_string(port) + " taken?)";
            return false;
        }
        // Only our own aria2 knows the secret; another one on this port says Unauthorized.
        if (call("aria2.getVersion", "").find("\"result\"") != std::string::npos &&
            waitpid(pid, &status, WNOHANG) == 0)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    // m_pid still names the silent child here; it must be ended before the next attempt overwrites
    // the id.
    stop();
    m_problem = "aria2c did not answer on port " + std::to_string(port);
    return false;
}

void Aria2Process::stop()
{
    // Makes a repeated stop() harmless, as when a test stops aria2 and the destructor follows. It
    // also keeps -1 from kill(), which would signal every process it may reach.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // aria2 ends its downloads first; a second SIGTERM ends it at once.
    for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
        // Round 20 comes about one second after the SIGTERM (20 pauses of 50 ms). The loop ends as
        // soon as waitpid reaps the child, and after about five seconds in any case.
        if (i == 20)
            kill(m_pid, SIGKILL);
        std::this_thread::sleep_for(50ms);
    }
    waitpid(m_pid, &status, WNOHANG);
    m_pid = -1;
}

std::string Aria2Process::call(const std::string& method, const std::string& params)
{
    std::string body = R"({"jsonrpc":"2.0","id":1,"method":)";
    AppendJsonString(std::string_view(method), body);
    body += R"(,"params":[)";
    AppendJsonString(std::string_view("token:" + m_secret), body);
    // params is spliced in as raw JSON, and the comma after the token is added here:
    // "7",["status"] gives the array ["token:...","7",["status"]].
    if (!params.empty())
        body += "," + params;
    body += "]}";
    net::HttpRequest request;
    request.method = "POST";
    request.url = rpcUrl();
    request.headers = {"Content-Type: application/json"};
    request.body = body;
    request.connectTimeout = 2s;
    request.receiveTimeout = 5s;
    request.useEnvironmentProxy = false;
    const net::HttpResponse response = m_client->perform(request);
    // No answer becomes an empty text. start() and waitUntilDone() find no result in it and poll
    // again.
    return response.answered() ? response.body : std::string();
}

std::string Aria2Process::waitUntilDone(const std::string& gid, std::string* errorMessage,
                                        std::chrono::seconds bound)
{
    std::string params;
    AppendJsonString(std::string_view(gid), params);
    params += R"(,["status","errorMessage"])";
    // The steady clock keeps a change of the system time from stretching or cutting the wait. The
    // bound is checked only between polls, so a slow last call can overrun it.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        std::u16string text;
        AppendUtf8(call("aria2.tellStatus", params), text);
        const JsonReadResult read = ReadJsonWithErrors(text);
        const Dictionary* answer = read.document ? read.document->dictionary() : nullptr;
        const Dictionary* result = answer ? answer->Item(u"result").dictionary() : nullptr;
        // An error reply carries no result dictionary and is polled again, so a gid aria2 does not
        // know ends in "timeout".
        if (result) {
            std::string status;
            AppendUtf16(result->Item(u"status").text(), status);
            // A paused download counts as unfinished too. Any other status is returned as it
            // stands, and errorMessage is then overwritten whatever the status is; on a timeout it
            // is left untouched.
            if (status != "active" && status != "waiting" && status != "paused") {
                if (errorMessage) {
                    errorMessage->clear();
                    AppendUtf16(result->Item(u"errorMessage").text(), *errorMessage);
                }
                return status;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    return "timeout";
}

} // namespace kolvenar::test
