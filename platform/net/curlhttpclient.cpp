// SPDX-License-Identifier: MIT
#include "platform/httpclient.h"

#include "platform/net/curllibrary.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace kolvenar::net {
namespace {

using Clock = std::chrono::steady_clock;

// The body is taken from the client's receive buffer in pieces of this size at most,
// the small reads the program has always used; the buffer itself is filled from the
// socket in reads of kReceiveBuffer, so a long body does not cost one system call per
// piece. 64 KiB stays in the core's cache between the socket's copy into it and the copy
// out into the body: a long body arrives faster than through 256 KiB, whose fewer system
// calls do not make up for the cache misses.
constexpr size_t kReadChunk = 2048;
constexpr long kReceiveBuffer = 64 * 1024;

// A Content-Length larger than this is not trusted for reserving memory up front.
constexpr curl_off_t kMaxReserve = curl_off_t{512} * 1024 * 1024;

// A body reserved at this size or more asks for transparent huge pages: filling
// 100 MB otherwise costs 25,600 page faults, most of the time of a large fetch.
constexpr size_t kHugePageReserve = size_t{16} * 1024 * 1024;

void adviseHugePages(std::string& buffer)
{
    if (buffer.capacity() < kHugePageReserve)
        return;
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + buffer.capacity()) & ~(kPage - 1);
    // Only advice about memory this buffer owns; a kernel without huge pages ignores it.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

/// Owns one easy handle; copying is deleted so the handle is released exactly once.
class CurlHandle {
public:
    explicit CurlHandle(const CurlLibrary& curl) : m_curl(curl), m_handle(curl.easyInit()) {}
    ~CurlHandle()
    {
        if (m_handle)
            m_curl.easyCleanup(m_handle);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    const CurlLibrary& m_curl;
    CURL* m_handle;
};

/// Owns a header list.
class CurlHeaders {
public:
    explicit CurlHeaders(const CurlLibrary& curl) : m_curl(curl) {}
    ~CurlHeaders() { m_curl.slistFreeAll(m_list); }
    CurlHeaders(const CurlHeaders&) = delete;
    CurlHeaders& operator=(const CurlHeaders&) = delete;

    bool append(const std::string& line)
    {
        curl_slist* next = m_curl.slistAppend(m_list, line.c_str());
        if (!next)
            return false;
        m_list = next;
        return true;
    }
    curl_slist* get() const { return m_list; }

private:
    const CurlLibrary& m_curl;
    curl_slist* m_list = nullptr;
};

/// What the callbacks of one transfer share: the body so far and the progress clock
/// behind the send and receive bounds.
struct Transfer {
    const HttpRequest* request = nullptr;
    const CurlLibrary* curl = nullptr;
    CURL* handle = nullptr;
    std::string body;
    bool reserved = false;
    bool connected = false;     // the connection (to the server or the proxy) stands
    bool requestSent = false;   // the request headers went out
    bool stalled = false;       // a phase made no progress within its bound
    bool tooLarge = false;      // the body reached the request's bound
    bool aborted = false;       // abortTransfers() or the request's cancel ended it
    bool stoppedAtBody = false; // ended at the first body bytes, as the request asked
    const std::atomic<bool>* abortRequested = nullptr;
    std::vector<HttpHeader> headers;
    size_t headerBytes = 0;
    Clock::time_point lastProgress = Clock::now();
};

// The capacity the body may grow to: doubling, as a string would, but never past the bound.
size_t grownCapacity(const std::string& body, size_t needed, size_t bound)
{
    const size_t doubled = std::max(needed, body.capacity() * 2);
    return bound != 0 ? std::min(doubled, bound) : doubled;
}

size_t onBody(char* data, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t length = size * count;
    if (transfer->request->stopAtBody) {
        transfer->stoppedAtBody = true;
        return 0;
    }
    const size_t bound = transfer->request->maxBodyBytes;
    if (bound != 0 && length > bound - transfer->body.size()) {
        // Ended here: what came so far is not the answer, and would only hold memory.
        transfer->tooLarge = true;
        std::string().swap(transfer->body);
        return 0; // a short count ends the transfer
    }
    if (!transfer->reserved) {
        transfer->reserved = true;
        curl_off_t expected = -1;
        if (transfer->curl->easyGetinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                                        &expected) == CURLE_OK &&
            expected > 0 && expected <= kMaxReserve &&
            (bound == 0 || static_cast<size_t>(expected) <= bound)) {
            transfer->body.reserve(static_cast<size_t>(expected));
            adviseHugePages(transfer->body);
        }
    }
    if (transfer->body.size() + length > transfer->body.capacity())
        transfer->body.reserve(
            grownCapacity(transfer->body, transfer->body.size() + length, bound));
    for (size_t offset = 0; offset < length; offset += kReadChunk)
        transfer->body.append(data + offset, std::min(kReadChunk, length - offset));
    transfer->lastProgress = Clock::now();
    return length;
}

int onPrerequest(void* userData, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(userData);
    transfer->connected = true;
    transfer->lastProgress = Clock::now();
    return CURL_PREREQFUNC_OK;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Keeps one header line of the answer; false when the kept lines would grow past their bound.
bool keepHeader(Transfer& transfer, std::string_view line)
{
    // Each answer (an interim one, a redirect, the last one) starts with its status line.
    if (line.starts_with("HTTP/")) {
        transfer.headers.clear();
        transfer.headerBytes = 0;
        return true;
    }
    transfer.headerBytes += line.size();
    if (transfer.headerBytes > kMaxKeptHeaderBytes)
        return false;
    if (trimmed(line).empty())
        return true;
    if (isBlank(line.front())) {
        // A folded line continues the value of the line before it.
        if (!transfer.headers.empty()) {
            std::string& value = transfer.headers.back().value;
            value += ' ';
            value += trimmed(line);
        }
        return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return true; // not a header line: nothing to keep
    transfer.headers.push_back({std::string(trimmed(line.substr(0, colon))),
                                std::string(trimmed(line.substr(colon + 1)))});
    return true;
}

size_t onHeader(char* data, size_t size, size_t count, void* userData)
{
    // libcurl keeps what it needs of the headers itself; only the moment counts here,
    // unless the caller wants the lines.
    auto* transfer = static_cast<Transfer*>(userData);
    transfer->lastProgress = Clock::now();
    if (transfer->request->keepHeaders &&
        !keepHeader(*transfer, std::string_view(data, size * count))) {
        transfer->tooLarge = true;
        return 0; // a short count ends the transfer
    }
    return size * count;
}

bool cancelled(const Transfer& transfer)
{
    return transfer.abortRequested->load(std::memory_order_relaxed) ||
           (transfer.request->cancel && transfer.request->cancel->load(std::memory_order_relaxed));
}

int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(userData);
    if (cancelled(*transfer)) {
        transfer->aborted = true;
        return 1;
    }
    // Before the connection stands, libcurl's own connect time-out applies.
    if (!transfer->connected)
        return 0;
    if (!transfer->requestSent) {
        // The size of the sent request stays 0 until its headers have gone out.
        long sent = 0;
        if (transfer->curl->easyGetinfo(transfer->handle, CURLINFO_REQUEST_SIZE, &sent) ==
                CURLE_OK &&
            sent > 0) {
            transfer->requestSent = true;
            transfer->lastProgress = Clock::now();
        }
    }
    const auto bound =
        transfer->requestSent ? transfer->request->receiveTimeout : transfer->request->sendTimeout;
    if (bound.count() > 0 && Clock::now() - transfer->lastProgress > bound) {
        transfer->stalled = true;
        return 1; // aborts the transfer
    }
    return 0;
}

HttpError toHttpError(CURLcode code, const Transfer& transfer)
{
    if (transfer.aborted)
        return HttpError::Aborted;
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_WRITE_ERROR:
        if (transfer.stoppedAtBody)
            return HttpError::None;
        return transfer.tooLarge ? HttpError::TooLarge : HttpError::Other;
    case CURLE_ABORTED_BY_CALLBACK:
        return transfer.stalled ? HttpError::Timeout : HttpError::Other;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpError::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return HttpError::SecureConnectFailed;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpError::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return HttpError::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_SEND_ERROR:
        return HttpError::SendFailed;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return HttpError::ReceiveFailed;
    default:
        return HttpError::Other;
    }
}

bool hasHeader(const std::vector<std::string>& headers, const char* name)
{
    const size_t length = std::strlen(name);
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& line) {
        return line.size() > length && line[length] == ':' &&
               std::equal(name, name + length, line.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

/// Owns a multi handle that drives one easy handle, so that a waiting transfer can be woken.
class CurlMulti {
public:
    explicit CurlMulti(const CurlLibrary& curl) : m_curl(curl), m_handle(curl.multiInit()) {}
    ~CurlMulti()
    {
        if (m_handle)
            m_curl.multiCleanup(m_handle);
    }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    CURLM* get() const { return m_handle; }

private:
    const CurlLibrary& m_curl;
    CURLM* m_handle;
};

/// The connections kept open between requests with keepAlive; libcurl takes its locks
/// through the callbacks, as requests may run on several threads at once.
class KeptConnections {
public:
    KeptConnections(const CurlLibrary& curl) : m_curl(curl), m_handle(curl.shareInit())
    {
        if (!m_handle)
            return;
        m_curl.shareSetopt(m_handle, CURLSHOPT_LOCKFUNC, lock);
        m_curl.shareSetopt(m_handle, CURLSHOPT_UNLOCKFUNC, unlock);
        m_curl.shareSetopt(m_handle, CURLSHOPT_USERDATA, this);
        if (m_curl.shareSetopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
            m_curl.shareCleanup(m_handle);
            m_handle = nullptr;
        }
    }
    ~KeptConnections()
    {
        if (m_handle)
            m_curl.shareCleanup(m_handle);
    }
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;

    CURLSH* get() const { return m_handle; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<KeptConnections*>(self)->m_locks[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<KeptConnections*>(self)->m_locks[index(data)].unlock();
    }
    static size_t index(curl_lock_data data)
    {
        const auto i = static_cast<size_t>(data);
        return i < kLocks ? i : 0;
    }

    static constexpr size_t kLocks = CURL_LOCK_DATA_LAST;
    const CurlLibrary& m_curl;
    CURLSH* m_handle;
    std::mutex m_locks[kLocks];
};

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(std::string userAgent) : m_userAgent(std::move(userAgent)) {}
    ~CurlHttpClient() override
    {
        // After every request of this client: none of them can still use a kept connection.
        m_kept.reset();
    }

    HttpResponse perform(const HttpRequest& request) override;
    void abortTransfers() override;

private:
    CURLcode run(const CurlLibrary& curl, CURL* handle, Transfer& transfer);
    CURLSH* keptConnections(const CurlLibrary& curl);

    std::string m_userAgent;
    std::once_flag m_keptOnce;
    std::unique_ptr<KeptConnections> m_kept;
    std::atomic<bool> m_aborting{false};
    std::mutex m_mutex; // guards m_running
    std::vector<CURLM*> m_running;
    const CurlLibrary* m_curl = nullptr; // set (under m_mutex) with the first transfer
};

void CurlHttpClient::abortTransfers()
{
    const std::lock_guard lock(m_mutex);
    m_aborting = true;
    for (CURLM* multi : m_running)
        m_curl->multiWakeup(multi);
}

CURLSH* CurlHttpClient::keptConnections(const CurlLibrary& curl)
{
    std::call_once(m_keptOnce, [&] { m_kept = std::make_unique<KeptConnections>(curl); });
    return m_kept->get();
}

// Drives the transfer to its end. The wait for the sockets is the only place a transfer
// sleeps, and abortTransfers() wakes it there.
CURLcode CurlHttpClient::run(const CurlLibrary& curl, CURL* handle, Transfer& transfer)
{
    CurlMulti multi(curl);
    if (!multi.get() || curl.multiAddHandle(multi.get(), handle) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    {
        const std::lock_guard lock(m_mutex);
        m_curl = &curl;
        m_running.push_back(multi.get());
    }
    CURLcode result = CURLE_OK;
    for (bool done = false; !done;) {
        int running = 0;
        if (curl.multiPerform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
        int queued = 0;
        while (const CURLMsg* message = curl.multiInfoRead(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (!done && (m_aborting || cancelled(transfer))) {
            transfer.aborted = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // A request that can be called off alone is looked at more often: nothing wakes
        // its wait.
        const int waitMs = transfer.request->cancel ? 100 : 1000;
        if (!done && curl.multiPoll(multi.get(), nullptr, 0, waitMs, nullptr) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        std::erase(m_running, multi.get());
    }
    curl.multiRemoveHandle(multi.get(), handle);
    return result;
}

HttpResponse CurlHttpClient::perform(const HttpRequest& request)
{
    HttpResponse response;
    if (m_aborting) {
        response.error = HttpError::Aborted;
        return response;
    }
    // libcurl is loaded by the first request, not with the session: opening the session
    // at start-up then costs neither the libraries' memory nor their initialisation.
    const CurlLibrary* library = LoadCurlLibrary();
    if (!library) {
        response.error = HttpError::NoSession;
        return response;
    }
    const CurlLibrary& libcurl = *library;
    CurlHandle handle(libcurl);
    CurlHeaders headers(libcurl);
    if (!handle) {
        response.error = HttpError::Other;
        return response;
    }
    CURL* curl = handle.get();

    // Exactly the caller's header lines after Host and User-Agent: libcurl's default
    // Accept goes unless the caller gives one, and no Expect or Pragma is ever added.
    bool headersOk = true;
    for (const std::string& line : request.headers)
        headersOk = headersOk && headers.append(line);
    if (!hasHeader(request.headers, "Accept"))
        headersOk = headersOk && headers.append("Accept:");
    if (!hasHeader(request.headers, "Proxy-Connection"))
        headersOk = headersOk && headers.append("Proxy-Connection:");
    if (request.method == "POST") {
        // libcurl would add "Expect: 100-continue" for a larger body (a round trip
        // lost waiting) and a form Content-Type the caller never chose.
        if (!hasHeader(request.headers, "Expect"))
            headersOk = headersOk && headers.append("Expect:");
        if (!hasHeader(request.headers, "Content-Type"))
            headersOk = headersOk && headers.append("Content-Type:");
    }
    if (!headersOk) {
        response.error = HttpError::Other;
        return response;
    }

    Transfer transfer;
    transfer.request = &request;
    transfer.curl = &libcurl;
    transfer.handle = curl;
    transfer.abortRequested = &m_aborting;
    if (m_aborting) {
        response.error = HttpError::Aborted;
        return response;
    }

    libcurl.easySetopt(curl, CURLOPT_URL, request.url.c_str());
    libcurl.easySetopt(curl, CURLOPT_PROTOCOLS_STR,
                       request.allowFtp ? "http,https,ftp" : "http,https");
    libcurl.easySetopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    libcurl.easySetopt(curl, CURLOPT_USERAGENT, m_userAgent.c_str());
    libcurl.easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    libcurl.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without a share of kept connections the connection closes with the request's handle.
    if (request.keepAlive) {
        if (CURLSH* kept = keptConnections(libcurl))
            libcurl.easySetopt(curl, CURLOPT_SHARE, kept);
    }
    if (request.maxRedirects > 0) {
        libcurl.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        libcurl.easySetopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
        libcurl.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    // Credentials stay with the host, port and scheme of the request's address.
    libcurl.easySetopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    libcurl.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Like curl's own tool: CURL_CA_BUNDLE names another store of trusted certificates.
    if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle)
        libcurl.easySetopt(curl, CURLOPT_CAINFO, bundle);
    if (request.maxBodyBytes != 0)
        libcurl.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                           static_cast<curl_off_t>(request.maxBodyBytes));
    if (request.method == "HEAD") {
        libcurl.easySetopt(curl, CURLOPT_NOBODY, 1L);
        // ftp: the time is asked (MDTM) besides the size, and its refusal says that there is
        // no such file, which SIZE alone would not.
        if (request.allowFtp)
            libcurl.easySetopt(curl, CURLOPT_FILETIME, 1L);
    } else if (request.method == "POST") {
        libcurl.easySetopt(curl, CURLOPT_POST, 1L);
        libcurl.easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        libcurl.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        libcurl.easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    libcurl.easySetopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    libcurl.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    libcurl.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);

    if (request.connectTimeout.count() > 0)
        libcurl.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                           static_cast<long>(request.connectTimeout.count()));
    if (request.totalTimeout.count() > 0)
        libcurl.easySetopt(curl, CURLOPT_TIMEOUT_MS,
                           static_cast<long>(request.totalTimeout.count()));
    libcurl.easySetopt(curl, CURLOPT_PREREQFUNCTION, onPrerequest);
    libcurl.easySetopt(curl, CURLOPT_PREREQDATA, &transfer);
    libcurl.easySetopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    libcurl.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    libcurl.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    libcurl.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    libcurl.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

    // The proxy comes from the standard environment variables, which libcurl reads
    // itself. Credentials are sent only where the request names them.
    if (request.serverCredential) {
        libcurl.easySetopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        libcurl.easySetopt(curl, CURLOPT_USERNAME, request.serverCredential->user.c_str());
        libcurl.easySetopt(curl, CURLOPT_PASSWORD, request.serverCredential->password.c_str());
    }
    if (!request.useEnvironmentProxy)
        libcurl.easySetopt(curl, CURLOPT_NOPROXY, "*");
    if (request.proxyCredential) {
        libcurl.easySetopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        libcurl.easySetopt(curl, CURLOPT_PROXYUSERNAME, request.proxyCredential->user.c_str());
        libcurl.easySetopt(curl, CURLOPT_PROXYPASSWORD, request.proxyCredential->password.c_str());
    }

    const CURLcode code = run(libcurl, curl, transfer);
    response.error = toHttpError(code, transfer);

    long status = 0;
    if (libcurl.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        response.status = status;
    const char* contentType = nullptr;
    if (libcurl.easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;
    const char* effectiveUrl = nullptr;
    if (libcurl.easyGetinfo(curl, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK &&
        effectiveUrl)
        response.effectiveUrl = effectiveUrl;
    curl_off_t length = -1;
    if (libcurl.easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.contentLength = length;
    response.body = std::move(transfer.body);
    response.headers = std::move(transfer.headers);
    return response;
}

} // namespace

std::unique_ptr<HttpClient> OpenHttpSession(const std::string& userAgent)
{
    return std::make_unique<CurlHttpClient>(userAgent);
}

bool LoadHttpStack()
{
    return LoadCurlLibrary() != nullptr;
}

} // namespace kolvenar::net
