// SPDX-License-Identifier: MIT
#include "platform/net/helperhttpclient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

extern char** environ;

namespace kolvenar::net {
namespace {

using Clock = std::chrono::steady_clock;

/// The helper's one line: "head ERROR STATUS\n". Longer is not a helper's answer.
constexpr std::size_t kMaxAnswerBytes = 64;

template <typename Number> bool ParseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

/// The outcome in the helper's line, or Other when the line is not one.
HttpResponse ParseAnswer(std::string_view line)
{
    HttpResponse response;
    response.error = HttpError::Other;
    if (!line.starts_with("head ") || !line.ends_with('\n'))
        return response;
    line.remove_prefix(5);
    line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    int error = 0;
    long status = 0;
    if (space == std::string_view::npos || !ParseNumber(line.substr(0, space), error) ||
        !ParseNumber(line.substr(space + 1), status) || error < 0 ||
        error > static_cast<int>(HttpError::Other) || status < 0 || status > 999)
        return response;
    response.error = static_cast<HttpError>(error);
    response.status = status;
    return response;
}

/// How long the helper may run in all: the request's bounds and the allowance for its
/// start and end. Nothing when the request sets no bound at all.
std::optional<std::chrono::milliseconds> HelperBound(const HttpRequest& request)
{
    std::chrono::milliseconds bound = request.totalTimeout;
    if (bound.count() == 0) {
        if (request.connectTimeout.count() == 0 || request.sendTimeout.count() == 0 ||
            request.receiveTimeout.count() == 0)
            return std::nullopt;
        bound = request.connectTimeout + request.sendTimeout + request.receiveTimeout;
    }
    return bound + kHelperStartAllowance;
}

class HelperProcessClient final : public HttpClient {
public:
    explicit HelperProcessClient(std::string program) : m_program(std::move(program)) {}

    HttpResponse perform(const HttpRequest& request) override
    {
        HttpResponse response;
        response.error = HttpError::Other;
        if (request.method != "HEAD")
            return response;
        if (stopped(request)) {
            response.error = HttpError::Aborted;
            return response;
        }
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return response;
        const pid_t child = spawn(request, pipe[1]);
        ::close(pipe[1]);
        if (child < 0) {
            ::close(pipe[0]);
            if (stopped(request))
                response.error = HttpError::Aborted;
            return response;
        }
        std::string answer;
        const HttpError ended = readAnswer(request, pipe[0], answer);
        ::close(pipe[0]);
        reap(child);
        if (ended != HttpError::None) {
            response.error = ended;
            return response;
        }
        response = ParseAnswer(answer);
        // Killed by an abort at the same moment: the broken line is the abort's.
        if (response.error == HttpError::Other && stopped(request))
            response.error = HttpError::Aborted;
        return response;
    }

    void abortTransfers() override
    {
        const std::lock_guard lock(m_mutex);
        m_aborted = true;
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
    }

private:
    bool stopped(const HttpRequest& request)
    {
        const std::lock_guard lock(m_mutex);
        return m_aborted || (request.cancel && request.cancel->load());
    }

    /// Starts the helper with its standard output on `out`; -1 when it cannot be started.
    pid_t spawn(const HttpRequest& request, int out)
    {
        const std::vector<std::string> values = {
            m_program,
            kHeadRequestHelperOption,
            std::to_string(::getpid()),
            request.url,
            std::to_string(request.connectTimeout.count()),
            std::to_string(request.sendTimeout.count()),
            std::to_string(request.receiveTimeout.count()),
            std::to_string(request.totalTimeout.count()),
            std::to_string(request.maxRedirects),
            request.useEnvironmentProxy ? "1" : "0",
        };
        std::vector<char*> argv;
        for (const std::string& value : values)
            argv.push_back(const_cast<char*>(value.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0)
            return -1;
        // Nothing of this process but the pipe goes to the helper (stderr stays, for its
        // notes): no socket or file the window holds.
        const bool prepared =
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, out, 1) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
        pid_t child = -1;
        const std::lock_guard lock(m_mutex);
        if (prepared && !m_aborted &&
            posix_spawn(&child, m_program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
            m_children.push_back(child);
        else
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    /// Reads the helper's line until it ends it; kills the helper when the bound runs out
    /// (Timeout) or the request is called off (Aborted).
    HttpError readAnswer(const HttpRequest& request, int in, std::string& answer)
    {
        const std::optional<std::chrono::milliseconds> bound = HelperBound(request);
        const Clock::time_point deadline = bound ? Clock::now() + *bound : Clock::time_point::max();
        for (;;) {
            if (stopped(request))
                return HttpError::Aborted;
            if (Clock::now() >= deadline)
                return HttpError::Timeout;
            // In slices, so that a cancel flag set elsewhere is seen soon.
            pollfd wait{in, POLLIN, 0};
            if (::poll(&wait, 1, 100) < 0 && errno != EINTR)
                return HttpError::Other;
            if (wait.revents == 0)
                continue;
            char buffer[kMaxAnswerBytes];
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return HttpError::None;
            answer.append(buffer, static_cast<std::size_t>(got));
            if (answer.size() > kMaxAnswerBytes) {
                answer.clear(); // not a helper's line
                return HttpError::None;
            }
        }
    }

    /// Ends the helper (already done, or still going after a timeout or abort) and waits
    /// for it, so that it leaves nothing behind.
    void reap(pid_t child)
    {
        {
            const std::lock_guard lock(m_mutex);
            ::kill(child, SIGKILL); // a zombie until reaped below: the pid is still ours
            std::erase(m_children, child);
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    const std::string m_program;
    std::mutex m_mutex;
    bool m_aborted = false;
    std::vector<pid_t> m_children;
};

std::optional<long long> ParseValue(const char* text)
{
    long long value = 0;
    if (!text || !ParseNumber(std::string_view(text), value))
        return std::nullopt;
    return value;
}

} // namespace

std::unique_ptr<HttpClient> OpenHelperProcessClient(std::string program)
{
    return std::make_unique<HelperProcessClient>(std::move(program));
}

int RunHeadRequestHelper(int argc, const char* const* arguments, const std::string& userAgent)
{
    if (argc != 8)
        return 2;
    // Ends with the thread that started it; one whose starter is already gone ends now.
    const std::optional<long long> parent = ParseValue(arguments[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!parent || ::getppid() != *parent)
        return 2;
    HttpRequest request;
    request.method = "HEAD";
    request.url = arguments[1];
    const std::optional<long long> connect = ParseValue(arguments[2]);
    const std::optional<long long> send = ParseValue(arguments[3]);
    const std::optional<long long> receive = ParseValue(arguments[4]);
    const std::optional<long long> total = ParseValue(arguments[5]);
    const std::optional<long long> redirects = ParseValue(arguments[6]);
    const std::string_view proxy = arguments[7];
    constexpr long long kMaxMs = 24LL * 3600 * 1000;
    for (const std::optional<long long>& ms : {connect, send, receive, total}) {
        if (!ms || *ms < 0 || *ms > kMaxMs)
            return 2;
    }
    if (!redirects || *redirects < 0 || *redirects > 50 || (proxy != "0" && proxy != "1"))
        return 2;
    request.connectTimeout = std::chrono::milliseconds(*connect);
    request.sendTimeout = std::chrono::milliseconds(*send);
    request.receiveTimeout = std::chrono::milliseconds(*receive);
    request.totalTimeout = std::chrono::milliseconds(*total);
    request.maxRedirects = static_cast<int>(*redirects);
    request.useEnvironmentProxy = proxy == "1";
    HttpResponse response;
    response.error = HttpError::NoSession;
    if (const std::unique_ptr<HttpClient> client = OpenHttpSession(userAgent))
        response = client->perform(request);
    std::printf("head %d %ld\n", static_cast<int>(response.error), response.status);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace kolvenar::net
