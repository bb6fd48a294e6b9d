// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolvenar {
class CodePage;
}

namespace kolvenar::cli {

/// The longest message a browser may send the host: a page's links fit many times over.
inline constexpr size_t kMaxNativeMessageBytes = size_t{1} << 20;

/// One frame of the browsers' native messaging: a 32-bit length in the machine's own
/// byte order, then that many bytes of UTF-8 JSON.
struct FrameRead {
    enum class Status {
        NeedMore, // the header or the body is not whole yet
        Whole,    // `body` is a message
        Empty,    // a length of zero
        TooLong,  // a length over kMaxNativeMessageBytes: its body is never read
    };
    Status status = Status::NeedMore;
    std::string_view body; // into the buffer given
    size_t used = 0;       // bytes of the buffer the frame took (header and body)
};

/// The first frame of `buffer`.
FrameRead ReadFrame(std::string_view buffer);

/// `json` with its length header, as the host answers.
std::string FrameAnswer(std::string_view json);

/// `{"ok":true}` for an empty `error`, else `{"ok":false,"error":…}`.
std::string AnswerJson(std::string_view error);

/// What a browser's message asks, checked whole.
struct HostRequest {
    instance::MessageKind kind = instance::MessageKind::Text; // Text: shown as a later start's
    std::string text;             // Text and Download: the link or address, scheme in lower case
    instance::BatchPayload batch; // Batch
};

struct ParsedRequest {
    std::optional<HostRequest> request;
    std::string error; // in Chinese, for the browser to show, when there is no request
};

/// Reads one message body: `{"action":"open","text":T}`, `{"action":"download","link":L}` or
/// `{"action":"batch","links":[…],"title":S,"url":U}`. Every text it hands on is a link of the
/// four formats or a download address that a hand-off passes (another scheme's program is
/// never reached); one bad link refuses the whole batch.
ParsedRequest ParseHostRequest(std::string_view body, const CodePage& codePage);

/// The extension's fixed identity in each browser family.
struct AllowedCallers {
    std::string_view chromiumOrigin; // "chrome-extension://ID/"
    std::string_view firefoxId;      // "name@host"
};

/// Whether the browser started the host for an allowed extension: Chromium passes the
/// caller's origin (and, on some systems, more options after it); Firefox passes the
/// manifest's path and the extension's id.
bool IsAllowedCaller(std::span<const std::string> args, const AllowedCallers& allowed);

} // namespace kolvenar::cli
