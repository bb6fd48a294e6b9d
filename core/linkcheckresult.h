// SPDX-License-Identifier: MIT
#pragma once

#include "core/payloadtext.h"
#include "core/safefilename.h"

#include <string>
#include <string_view>

namespace kolvenar {

namespace net {
struct HttpResponse;
}

class CodePage;

/// What a check found an address to be.
enum class LinkState {
    Ok,          // the file is there
    Gone,        // 404, 410; ftp: no such file
    Denied,      // 401, 403; ftp: not logged in
    ServerError, // 5xx
    Timeout,     // no whole answer within the address's time
    Unreachable, // no connection (refused, no such host, certificate refused)
    Unknown,     // any other answer or failure, and a check called off
};

/// The state as the program shows it: "可下载", "已失效", …
std::string_view LinkStateText(LinkState state);
/// The state as a word for scripts: "ok", "gone", "denied", "server", "timeout",
/// "unreachable", "unknown".
std::string_view LinkStateKey(LinkState state);

/// One address to check.
struct CheckTarget {
    /// As its server names it: ASCII, bytes beyond it percent-encoded in the bytes the
    /// link carried (the form that is sent).
    std::string address;
    /// What those bytes were read as; a name read from them is read the same way.
    TextEncoding encoding = TextEncoding::Utf8;
};

/// What the check of one address found.
struct LinkCheckResult {
    LinkState state = LinkState::Unknown;
    long http = 0;       // the HTTP status of the last answer; 0 without one (ftp, ed2k, magnet)
    long long size = -1; // bytes; -1 unknown
    std::string name;    // UTF-8, as the user reads it; empty when none was found
    NameSource nameSource = NameSource::Address;
    std::string type;         // the media type of the file, without parameters
    bool resumable = false;   // the server sends parts of the file (206, Accept-Ranges: bytes)
    std::string finalAddress; // the address that answered, after any redirects
    bool cancelled = false;   // called off before it had its answer
};

/// The result an http(s) answer (with its headers kept) gives for `target`.
LinkCheckResult ClassifyHttpAnswer(const net::HttpResponse& answer, const CheckTarget& target,
                                   const CodePage& codePage);

/// The result an ftp answer (a HEAD: the size asked, nothing transferred) gives for `target`.
LinkCheckResult ClassifyFtpAnswer(const net::HttpResponse& answer, const CheckTarget& target,
                                  const CodePage& codePage);

/// Whether the answer to a HEAD says too little, so the file's first byte is asked for:
/// HEAD refused (405, 501), or an answer of the file without its length.
bool NeedsRangeRequest(const net::HttpResponse& head);

} // namespace kolvenar
