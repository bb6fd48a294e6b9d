// SPDX-License-Identifier: MIT
#include "cli/linereader.h"

#include "core/conversioncycle.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstring>
#include <istream>

namespace kolvenar::cli {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::size_t npos = std::string_view::npos;
/// Of a line too long, this much is kept: enough for the cut echo of a message.
constexpr std::size_t kKeptHead = 1024;

static_assert(kMaxLinkText == 1048576, "kLineTooLong names the limit");

} // namespace

LineReader::LineReader(std::istream& in, std::size_t maxLine)
    : m_in(in), m_maxLine(maxLine), m_block(kBlockSize, '\0')
{
}

bool LineReader::fill()
{
    if (!m_in)
        return false;
    m_in.read(m_block.data(), static_cast<std::streamsize>(m_block.size()));
    m_pos = 0;
    m_end = static_cast<std::size_t>(m_in.gcount());
    m_lfKnown = m_crKnown = false;
    // A list saved by a Windows editor begins with a byte-order mark; it is no part of the
    // first line.
    if (m_atStart && std::string_view(m_block).substr(0, m_end).starts_with("\xEF\xBB\xBF"))
        m_pos = 3;
    m_atStart = false;
    return m_end > m_pos;
}

std::size_t LineReader::lineEnd(std::size_t from)
{
    const auto find = [&](char c, std::size_t& at, bool& known) {
        if (!known || (at != npos && at < from)) {
            const void* hit =
                from < m_end ? std::memchr(m_block.data() + from, c, m_end - from) : nullptr;
            at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_block.data())
                     : npos;
            known = true;
        }
        return at;
    };
    return std::min(find('\n', m_lf, m_lfKnown), find('\r', m_cr, m_crKnown));
}

void LineReader::gather(std::string_view piece)
{
    m_hasPending = true;
    const std::size_t before = m_pendingSize;
    m_pendingSize += piece.size();
    if (before > m_maxLine)
        return; // too long already: its start is kept
    m_pending.append(piece.substr(0, std::min(piece.size(), m_maxLine + 1 - before)));
    if (m_pending.size() > m_maxLine)
        m_pending.resize(kKeptHead);
}

LineReader::Line LineReader::gathered()
{
    Line line{m_pending, m_pendingSize, m_pendingSize > m_maxLine};
    m_hasPending = false;
    return line;
}

bool LineReader::next(Line& line)
{
    if (!m_hasPending) {
        m_pending.clear(); // the line handed out before
        m_pendingSize = 0;
    }
    while (!m_done) {
        if (m_pos == m_end && !fill()) {
            m_done = true;
            break;
        }
        const std::size_t end = lineEnd(m_pos);
        if (end == npos) {
            gather(std::string_view(m_block).substr(m_pos, m_end - m_pos));
            m_pos = m_end;
            continue;
        }
        const std::string_view piece = std::string_view(m_block).substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_hasPending) {
            gather(piece);
            line = gathered();
            return true;
        }
        line = {piece.size() > m_maxLine ? piece.substr(0, kKeptHead) : piece, piece.size(),
                piece.size() > m_maxLine};
        return true;
    }
    if (m_hasPending) {
        line = gathered();
        return true;
    }
    return false;
}

std::size_t MaxLinkLineBytes()
{
    return 3 * kMaxLinkText;
}

bool OverLinkLimit(std::string_view line)
{
    // UTF-8 takes at least one byte a UTF-16 character and at most three (four for two).
    if (line.size() <= kMaxLinkText)
        return false;
    if (line.size() > MaxLinkLineBytes())
        return true;
    std::u16string text;
    AppendUtf8(line, text);
    return text.size() > kMaxLinkText;
}

} // namespace kolvenar::cli
