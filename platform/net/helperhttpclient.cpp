// SPDX-License-Identifier: MIT
#include "platform/net/helperhttpclient.h"

#include "platform/net/helperframes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <string_view>
#include <vector>

extern char** environ;

namespace kolvenar::net {
namespace {

using Clock = std::chrono::steady_clock;

/// What the window reads of the helper at a time.
constexpr std::size_t kReadPiece = 64 * 1024;

template <typename Number> bool ParseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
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
        if (stopped(request)) {
            response.error = HttpError::Aborted;
            return response;
        }
        const std::optional<std::string> frame = EncodeHelperRequest(request);
        if (!frame)
            return response;
        // A socket rather than a pipe: a helper gone before it read the request must not
        // end the window with SIGPIPE (sends here say MSG_NOSIGNAL).
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return response;
        const pid_t child = spawn(sockets[1]);
        ::close(sockets[1]);
        if (child < 0) {
            ::close(sockets[0]);
            if (stopped(request))
                response.error = HttpError::Aborted;
            return response;
        }
        std::string answer;
        const HttpError ended = exchange(request, sockets[0], *frame, answer);
        ::close(sockets[0]);
        reap(child);
        if (ended != HttpError::None) {
            response.error = ended;
            return response;
        }
        std::optional<HttpResponse> decoded =
            DecodeHelperResponse(std::move(answer), HelperBodyBound(request));
        if (!decoded) {
            // Killed by an abort at the same moment: the broken frame is the abort's.
            if (stopped(request))
                response.error = HttpError::Aborted;
            return response;
        }
        return std::move(*decoded);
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

    /// Starts the helper with its standard input and output on `socket`; -1 when it
    /// cannot be started.
    pid_t spawn(int socket)
    {
        // Below 3 it would be closed, or kept without being duplicated, in the helper.
        int own = -1;
        if (socket < 3) {
            own = ::fcntl(socket, F_DUPFD_CLOEXEC, 3);
            if (own < 0)
                return -1;
            socket = own;
        }
        const std::vector<std::string> values = {m_program, kRequestHelperOption,
                                                 std::to_string(::getpid())};
        std::vector<char*> argv;
        for (const std::string& value : values)
            argv.push_back(const_cast<char*>(value.c_str()));
        argv.push_back(nullptr);
        pid_t child = -1;
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) == 0) {
            // Nothing of this process but the socket goes to the helper (stderr stays, for
            // its notes): no socket or file the window holds.
            const bool prepared = posix_spawn_file_actions_adddup2(&actions, socket, 0) == 0 &&
                                  posix_spawn_file_actions_adddup2(&actions, socket, 1) == 0 &&
                                  posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
            const std::lock_guard lock(m_mutex);
            if (prepared && !m_aborted &&
                posix_spawn(&child, m_program.c_str(), &actions, nullptr, argv.data(), environ) ==
                    0)
                m_children.push_back(child);
            else
                child = -1;
            posix_spawn_file_actions_destroy(&actions);
        }
        if (own >= 0)
            ::close(own);
        return child;
    }

    /// Sends the request and reads the answer until the helper ends it; kills the helper
    /// when the bound runs out (Timeout), the request is called off (Aborted) or the
    /// answer grows past any frame's size (Other).
    HttpError exchange(const HttpRequest& request, int socket, std::string_view out,
                       std::string& answer)
    {
        const std::optional<std::chrono::milliseconds> bound = HelperBound(request);
        const Clock::time_point deadline = bound ? Clock::now() + *bound : Clock::time_point::max();
        bool sending = true;
        for (;;) {
            if (stopped(request))
                return HttpError::Aborted;
            if (Clock::now() >= deadline)
                return HttpError::Timeout;
            if (sending && out.empty()) {
                ::shutdown(socket, SHUT_WR); // the helper reads to the end of its input
                sending = false;
            }
            // In slices, so that a cancel flag set elsewhere is seen soon.
            pollfd wait{socket, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
            if (::poll(&wait, 1, 100) < 0 && errno != EINTR)
                return HttpError::Other;
            if (wait.revents == 0)
                continue;
            if (sending && (wait.revents & (POLLOUT | POLLERR | POLLHUP))) {
                const ssize_t sent =
                    ::send(socket, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0)
                    out.remove_prefix(static_cast<std::size_t>(sent));
                else if (sent < 0 && errno != EINTR && errno != EAGAIN)
                    sending = false; // gone before it read it all: what it wrote tells
            }
            if (!(wait.revents & (POLLIN | POLLERR | POLLHUP)))
                continue;
            const std::size_t had = answer.size();
            if (had >= kMaxHelperFrameBytes)
                return HttpError::Other; // no helper's answer is this long
            answer.resize(had + std::min(kReadPiece, kMaxHelperFrameBytes - had));
            const ssize_t got =
                ::recv(socket, answer.data() + had, answer.size() - had, MSG_DONTWAIT);
            answer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return HttpError::None;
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

/// The request frame on standard input, read to its end; nothing when it is too long or
/// the input broke.
std::optional<std::string> ReadRequestFrame()
{
    std::string frame;
    for (;;) {
        const std::size_t had = frame.size();
        if (had > kMaxHelperFrameBytes)
            return std::nullopt;
        frame.resize(had + kReadPiece);
        const ssize_t got = ::read(0, frame.data() + had, kReadPiece);
        frame.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return frame;
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

std::unique_ptr<HttpClient> OpenHelperProcessClient(std::string program)
{
    return std::make_unique<HelperProcessClient>(std::move(program));
}

int RunRequestHelper(int argc, const char* const* arguments, const std::string& userAgent)
{
    if (argc != 1)
        return 2;
    // Ends with the thread that started it; one whose starter is already gone ends now.
    const std::optional<long long> parent = ParseValue(arguments[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!parent || ::getppid() != *parent)
        return 2;
    const std::optional<std::string> frame = ReadRequestFrame();
    std::optional<HttpRequest> request =
        frame ? DecodeHelperRequest(*frame) : std::optional<HttpRequest>();
    if (!request)
        return 2;
    HttpResponse response;
    response.error = HttpError::NoSession;
    if (const std::unique_ptr<HttpClient> client = OpenHttpSession(userAgent))
        response = client->perform(*request);
    request.reset();
    return WriteAll(1, EncodeHelperResponse(std::move(response))) ? 0 : 1;
}

} // namespace kolvenar::net
