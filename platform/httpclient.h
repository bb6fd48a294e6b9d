// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar::net {

/// Why a request produced no answer. Converted from libcurl's codes at the edge.
enum class HttpError {
    None,      // an answer arrived (any status)
    NoSession, // the process-wide client could not be opened, or libcurl could not be loaded
    InvalidUrl,
    ConnectFailed, // refused, unreachable, name not resolved
    Timeout,       // a phase made no progress within its bound, or the total bound ran out
    SendFailed,
    ReceiveFailed, // the connection broke before the answer was complete
    TooLarge,      // the body reached the request's size bound; the transfer was ended there
    TooManyRedirects,
    SecureConnectFailed, // the TLS handshake failed or the server's certificate was refused
    Aborted,             // abortTransfers() ended it (the program is quitting)
    Other,
};

struct HttpCredential {
    std::string user;
    std::string password;
};

/// One request, as plain values. Texts are bytes (already in the code page).
/// On the wire: the request line (HTTP/1.1), Host, User-Agent, then exactly the lines
/// of `headers`; no Accept, Expect, Content-Type or Proxy-Connection of the client's
/// own. A POST adds its Content-Length and sends `body`; other methods send no body.
/// Only http and https addresses are fetched, https with the server's certificate checked;
/// ftp too where `allowFtp` says so.
struct HttpRequest {
    std::string method = "GET";       // "GET", "HEAD" (no body is read) or "POST"
    std::string url;                  // absolute: "http://host[:port]/path?query"
    std::vector<std::string> headers; // extra lines "Name: value", in order
    std::string body;                 // POST: the bytes sent (its type is a header line)
    /// Phase bounds; 0 switches a bound off. Connect: until the connection stands.
    /// Send and receive: the longest time without progress before the request has
    /// gone out, and after it (waiting for the answer included).
    std::chrono::milliseconds connectTimeout{60000};
    std::chrono::milliseconds sendTimeout{60000};
    std::chrono::milliseconds receiveTimeout{60000};
    std::chrono::milliseconds totalTimeout{0}; // 0: no overall bound
    /// The most body bytes kept; a longer body ends the transfer with TooLarge. 0: no bound.
    std::size_t maxBodyBytes = 0;
    /// Redirects followed (to http or https addresses); 0 takes the first answer as it is.
    /// The credentials below go only to the host, port and scheme of `url`, never to
    /// another one a redirect leads to.
    int maxRedirects = 0;
    /// False: straight to the server whatever proxy the environment names (a service on
    /// this machine, which a proxy could not reach, or should not see the request of).
    bool useEnvironmentProxy = true;
    /// Sent (Basic) only when set: to the server, or to the proxy of the environment.
    std::optional<HttpCredential> serverCredential;
    std::optional<HttpCredential> proxyCredential;
    /// The answer's header lines are kept in HttpResponse::headers, at most
    /// kMaxKeptHeaderBytes of them; more ends the transfer with TooLarge.
    bool keepHeaders = false;
    /// The transfer ends at the first body bytes, which are not kept, and the answer counts
    /// as complete: a look at a file's headers reads nothing of the file.
    bool stopAtBody = false;
    /// ftp addresses are taken too (never as a redirect's target). A HEAD of one asks for
    /// the file's size and time and transfers nothing; HttpResponse::status is then the
    /// server's last reply code (550: no such file, 530: not logged in).
    bool allowFtp = false;
    /// The connection stays open after the answer, for the next request of this client with
    /// keepAlive to the same server (one request at a time on it): many small requests to
    /// one service pay for one connection, not one each.
    bool keepAlive = false;
    /// Set (from any thread) to end the transfer with Aborted, as abortTransfers() would
    /// end all of them: one batch of requests can be called off alone.
    std::shared_ptr<const std::atomic<bool>> cancel;
};

/// The most header bytes (names, values and line ends of one answer) a request with
/// keepHeaders holds.
inline constexpr std::size_t kMaxKeptHeaderBytes = 64 * 1024;

/// One header line of an answer: the name as sent, the value without the white space
/// around it.
struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpResponse {
    HttpError error = HttpError::None;
    long status = 0;          // HTTP status code once a status line arrived (even when the
                              // body broke afterwards), else 0
    std::string contentType;  // the Content-Type header, if any
    std::string body;         // raw bytes as received (partial when the transfer broke,
                              // empty when it was too large)
    std::string effectiveUrl; // the address that gave the answer, after any redirects
    /// With keepHeaders: the header lines of the last answer (after any redirects), in order.
    std::vector<HttpHeader> headers;
    /// The size the server gave for the body (Content-Length, ftp's SIZE), -1 when unknown.
    long long contentLength = -1;

    bool answered() const { return error == HttpError::None; }
};

/// The process-wide HTTP client. perform() blocks; it may be called from a worker thread.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse perform(const HttpRequest& request) = 0;
    /// Ends every transfer under way at once (each fails with Aborted) and every later one
    /// before it starts: the program is quitting. Callable from any thread.
    virtual void abortTransfers() {}
};

} // namespace kolvenar::net

#include <memory>

namespace kolvenar::net {

/// The user agent of the process-wide client; sites identify the program by it.
inline constexpr const char* kProgramUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.3)";

/// Opens the process-wide client with the user agent and the proxy of the standard proxy
/// environment variables. libcurl is loaded and initialised by the first request of the
/// process, not here; a request fails with NoSession when it cannot be loaded.
/// Returns nothing when the client cannot be opened.
std::unique_ptr<HttpClient> OpenHttpSession(const std::string& userAgent);

/// Loads and initialises libcurl now, once for the process, as the first request would.
/// False when it cannot be loaded: a program about to make requests can say so first.
bool LoadHttpStack();

} // namespace kolvenar::net
