// SPDX-License-Identifier: MIT
#pragma once

#include "text/translate.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kolvenar::cli {

/// The lines of a stream, read in large blocks: CR, LF and CR LF all end a line (the empty
/// line between CR and LF is there for the caller to skip as blank). A line longer than the
/// limit is not gathered: only its start is kept, for the message about it, so memory is
/// bounded by the limit, not by the line. A UTF-8 byte-order mark at the start is skipped.
class LineReader {
public:
    LineReader(std::istream& in, std::size_t maxLine);

    struct Line {
        std::string_view text; // the line; for a line too long, its first bytes only
        std::size_t size = 0;  // the line's full size in bytes
        bool tooLong = false;
    };

    /// The next line, valid until the next call; false at the end of the stream.
    bool next(Line& line);

private:
    /// The first CR or LF in the block at or after `from`, or npos. Each kind is looked for
    /// with memchr and remembered, so every byte is looked at once per kind however the two
    /// mix.
    std::size_t lineEnd(std::size_t from);
    bool fill();
    /// Adds `piece` to the line gathered across blocks, up to the limit.
    void gather(std::string_view piece);
    Line gathered();

    std::istream& m_in;
    const std::size_t m_maxLine;
    std::string m_block;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_lf = 0, m_cr = 0; // the next LF and CR, npos when none
    bool m_lfKnown = false, m_crKnown = false;
    std::string m_pending; // a line that crosses blocks (its start, once too long)
    std::size_t m_pendingSize = 0;
    bool m_hasPending = false;
    bool m_done = false;
    bool m_atStart = true;
};

/// Lines of standard input for the line commands and send are links or addresses: one longer
/// than the window's limit (in UTF-16 characters) is refused. A line is at most three bytes a
/// character, so no more than three times the limit is ever gathered.
bool OverLinkLimit(std::string_view line);
std::size_t MaxLinkLineBytes();

/// What a message says about a line over the link limit.
inline constexpr const char* kLineTooLong =
    KTR_NOOP("行过长（超过 1048576 个字符），不是链接或地址");

} // namespace kolvenar::cli
