// SPDX-License-Identifier: MIT
#include "platform/net/helperframes.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kolvenar::net {
namespace {

constexpr std::string_view kRequestMagic = "KVRQ1\n";
constexpr std::string_view kResponseMagic = "KVRS1\n";

/// The most of a phase bound (a day) and of redirects a request may ask for.
constexpr std::uint64_t kMaxBoundMs = 24ULL * 3600 * 1000;
constexpr std::uint64_t kMaxRedirectCount = 50;
/// The most header lines: each takes at least a name and a ": ".
constexpr std::uint64_t kMaxHeaderLines = 64 * 1024;

enum Flag : std::uint8_t {
    kUseEnvironmentProxy = 1,
    kKeepHeaders = 2,
    kStopAtBody = 4,
    kAllowFtp = 8,
    kServerCredential = 16,
    kProxyCredential = 32,
};
constexpr std::uint8_t kAllFlags = 63;

class FrameWriter {
public:
    explicit FrameWriter(std::string_view magic) : m_frame(magic) {}

    void number(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            m_frame.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    void byte(std::uint8_t value) { m_frame.push_back(static_cast<char>(value)); }
    void text(std::string_view value)
    {
        const auto size = static_cast<std::uint32_t>(value.size());
        for (int i = 0; i < 4; ++i)
            m_frame.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
        m_frame.append(value);
    }
    std::string take() { return std::move(m_frame); }

private:
    std::string m_frame;
};

/// Reads a frame's fields in order; every length is checked against its cap and against
/// what is left of the frame before anything is allocated for it.
class FrameReader {
public:
    explicit FrameReader(std::string_view frame) : m_frame(frame) {}

    bool magic(std::string_view expected)
    {
        if (!m_frame.substr(m_at).starts_with(expected))
            return false;
        m_at += expected.size();
        return true;
    }
    std::optional<std::uint64_t> number(std::uint64_t max)
    {
        if (left() < 8)
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(m_frame[m_at + i])} << (8 * i);
        m_at += 8;
        if (value > max)
            return std::nullopt;
        return value;
    }
    std::optional<std::uint8_t> byte()
    {
        if (left() < 1)
            return std::nullopt;
        return static_cast<std::uint8_t>(m_frame[m_at++]);
    }
    /// The length of the next text, its bytes not yet read; nothing over `max` or past the end.
    std::optional<std::size_t> textLength(std::size_t max)
    {
        if (left() < 4)
            return std::nullopt;
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= std::uint32_t{static_cast<unsigned char>(m_frame[m_at + i])} << (8 * i);
        if (size > max || size > left() - 4)
            return std::nullopt;
        m_at += 4;
        return size;
    }
    std::optional<std::string_view> text(std::size_t max)
    {
        const std::optional<std::size_t> size = textLength(max);
        if (!size)
            return std::nullopt;
        const std::string_view value = m_frame.substr(m_at, *size);
        m_at += *size;
        return value;
    }
    std::size_t at() const { return m_at; }
    std::size_t left() const { return m_frame.size() - m_at; }

private:
    std::string_view m_frame;
    std::size_t m_at = 0;
};

std::size_t HeaderBytes(const std::vector<HttpHeader>& headers)
{
    std::size_t bytes = 0;
    for (const HttpHeader& header : headers)
        bytes += header.name.size() + header.value.size();
    return bytes;
}

bool ReadCredential(FrameReader& reader, std::optional<HttpCredential>& credential)
{
    const auto user = reader.text(kMaxHelperRequestHeaderBytes);
    const auto password = user ? reader.text(kMaxHelperRequestHeaderBytes) : std::nullopt;
    if (!password)
        return false;
    credential = HttpCredential{std::string(*user), std::string(*password)};
    return true;
}

} // namespace

std::size_t HelperBodyBound(const HttpRequest& request)
{
    return request.maxBodyBytes == 0 ? kMaxHelperBodyBytes
                                     : std::min(request.maxBodyBytes, kMaxHelperBodyBytes);
}

std::optional<std::string> EncodeHelperRequest(const HttpRequest& request)
{
    std::size_t headerBytes = 0;
    for (const std::string& line : request.headers)
        headerBytes += line.size();
    const auto boundOk = [](std::chrono::milliseconds bound) {
        return bound.count() >= 0 && static_cast<std::uint64_t>(bound.count()) <= kMaxBoundMs;
    };
    if ((request.method != "GET" && request.method != "HEAD" && request.method != "POST") ||
        request.url.size() > kMaxHelperUrlBytes || headerBytes > kMaxHelperRequestHeaderBytes ||
        request.headers.size() > kMaxHeaderLines ||
        request.body.size() > kMaxHelperRequestBodyBytes || !boundOk(request.connectTimeout) ||
        !boundOk(request.sendTimeout) || !boundOk(request.receiveTimeout) ||
        !boundOk(request.totalTimeout) || request.maxRedirects < 0 ||
        static_cast<std::uint64_t>(request.maxRedirects) > kMaxRedirectCount)
        return std::nullopt;
    for (const std::optional<HttpCredential>* credential :
         {&request.serverCredential, &request.proxyCredential}) {
        if (*credential && ((*credential)->user.size() > kMaxHelperRequestHeaderBytes ||
                            (*credential)->password.size() > kMaxHelperRequestHeaderBytes))
            return std::nullopt;
    }
    FrameWriter frame(kRequestMagic);
    frame.text(request.method);
    frame.text(request.url);
    frame.number(request.headers.size());
    for (const std::string& line : request.headers)
        frame.text(line);
    frame.text(request.body);
    for (const std::chrono::milliseconds bound : {request.connectTimeout, request.sendTimeout,
                                                  request.receiveTimeout, request.totalTimeout})
        frame.number(static_cast<std::uint64_t>(bound.count()));
    frame.number(HelperBodyBound(request));
    frame.number(static_cast<std::uint64_t>(request.maxRedirects));
    std::uint8_t flags = 0;
    flags |= request.useEnvironmentProxy ? kUseEnvironmentProxy : 0;
    flags |= request.keepHeaders ? kKeepHeaders : 0;
    flags |= request.stopAtBody ? kStopAtBody : 0;
    flags |= request.allowFtp ? kAllowFtp : 0;
    flags |= request.serverCredential ? kServerCredential : 0;
    flags |= request.proxyCredential ? kProxyCredential : 0;
    frame.byte(flags);
    for (const std::optional<HttpCredential>* credential :
         {&request.serverCredential, &request.proxyCredential}) {
        if (*credential) {
            frame.text((*credential)->user);
            frame.text((*credential)->password);
        }
    }
    return frame.take();
}

std::optional<HttpRequest> DecodeHelperRequest(std::string_view bytes)
{
    FrameReader frame(bytes);
    HttpRequest request;
    const auto method = frame.magic(kRequestMagic) ? frame.text(8) : std::nullopt;
    if (!method || (*method != "GET" && *method != "HEAD" && *method != "POST"))
        return std::nullopt;
    request.method = std::string(*method);
    const auto url = frame.text(kMaxHelperUrlBytes);
    const auto lines = url ? frame.number(kMaxHeaderLines) : std::nullopt;
    if (!lines)
        return std::nullopt;
    request.url = std::string(*url);
    std::size_t headerBytes = 0;
    for (std::uint64_t i = 0; i < *lines; ++i) {
        const auto line = frame.text(kMaxHelperRequestHeaderBytes - headerBytes);
        if (!line)
            return std::nullopt;
        headerBytes += line->size();
        request.headers.emplace_back(*line);
    }
    const auto body = frame.text(kMaxHelperRequestBodyBytes);
    if (!body)
        return std::nullopt;
    request.body = std::string(*body);
    for (std::chrono::milliseconds* bound : {&request.connectTimeout, &request.sendTimeout,
                                             &request.receiveTimeout, &request.totalTimeout}) {
        const auto ms = frame.number(kMaxBoundMs);
        if (!ms)
            return std::nullopt;
        *bound = std::chrono::milliseconds(static_cast<long long>(*ms));
    }
    const auto bodyBound = frame.number(kMaxHelperBodyBytes);
    const auto redirects = bodyBound ? frame.number(kMaxRedirectCount) : std::nullopt;
    const auto flags = redirects ? frame.byte() : std::nullopt;
    if (!flags || (*flags & ~kAllFlags) != 0)
        return std::nullopt;
    request.maxBodyBytes = *bodyBound == 0 ? kMaxHelperBodyBytes : *bodyBound;
    request.maxRedirects = static_cast<int>(*redirects);
    request.useEnvironmentProxy = (*flags & kUseEnvironmentProxy) != 0;
    request.keepHeaders = (*flags & kKeepHeaders) != 0;
    request.stopAtBody = (*flags & kStopAtBody) != 0;
    request.allowFtp = (*flags & kAllowFtp) != 0;
    if ((*flags & kServerCredential) && !ReadCredential(frame, request.serverCredential))
        return std::nullopt;
    if ((*flags & kProxyCredential) && !ReadCredential(frame, request.proxyCredential))
        return std::nullopt;
    if (frame.left() != 0)
        return std::nullopt;
    return request;
}

std::string EncodeHelperResponse(HttpResponse response)
{
    // The helper's client holds these bounds already; a frame never carries more.
    if (response.body.size() > kMaxHelperBodyBytes) {
        response.body.clear();
        response.error = HttpError::TooLarge;
    }
    if (HeaderBytes(response.headers) > kMaxKeptHeaderBytes) {
        response.headers.clear();
        response.error = HttpError::TooLarge;
    }
    if (response.contentType.size() > kMaxKeptHeaderBytes)
        response.contentType.clear();
    if (response.effectiveUrl.size() > kMaxHelperUrlBytes)
        response.effectiveUrl.clear();
    FrameWriter frame(kResponseMagic);
    frame.byte(static_cast<std::uint8_t>(response.error));
    frame.number(static_cast<std::uint64_t>(std::clamp(response.status, 0L, 999L)));
    frame.number(static_cast<std::uint64_t>(std::max(response.contentLength, -1LL) + 1));
    frame.text(response.contentType);
    frame.text(response.effectiveUrl);
    frame.number(response.headers.size());
    for (const HttpHeader& header : response.headers) {
        frame.text(header.name);
        frame.text(header.value);
    }
    frame.text(response.body); // last: the reader takes the frame's memory for it
    return frame.take();
}

std::optional<HttpResponse> DecodeHelperResponse(std::string&& bytes, std::size_t bodyBound)
{
    FrameReader frame(bytes);
    HttpResponse response;
    const auto error = frame.magic(kResponseMagic) ? frame.byte() : std::nullopt;
    if (!error || *error > static_cast<std::uint8_t>(HttpError::Other))
        return std::nullopt;
    response.error = static_cast<HttpError>(*error);
    const auto status = frame.number(999);
    const auto length = status ? frame.number(std::uint64_t{1} << 62) : std::nullopt;
    const auto contentType = length ? frame.text(kMaxKeptHeaderBytes) : std::nullopt;
    const auto url = contentType ? frame.text(kMaxHelperUrlBytes) : std::nullopt;
    const auto lines = url ? frame.number(kMaxHeaderLines) : std::nullopt;
    if (!lines)
        return std::nullopt;
    response.status = static_cast<long>(*status);
    response.contentLength = static_cast<long long>(*length) - 1;
    response.contentType = std::string(*contentType);
    response.effectiveUrl = std::string(*url);
    std::size_t headerBytes = 0;
    for (std::uint64_t i = 0; i < *lines; ++i) {
        const auto name = frame.text(kMaxKeptHeaderBytes - headerBytes);
        const auto value =
            name ? frame.text(kMaxKeptHeaderBytes - headerBytes - name->size()) : std::nullopt;
        if (!value)
            return std::nullopt;
        headerBytes += name->size() + value->size();
        response.headers.push_back({std::string(*name), std::string(*value)});
    }
    const auto body = frame.textLength(std::min(bodyBound, kMaxHelperBodyBytes));
    if (!body || *body != frame.left())
        return std::nullopt;
    // The body is the frame's tail: moved to the front, it keeps the frame's memory.
    bytes.erase(0, frame.at());
    response.body = std::move(bytes);
    return response;
}

} // namespace kolvenar::net
