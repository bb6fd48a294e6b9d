// SPDX-License-Identifier: MIT
#include "platform/textinbytes.h"

#include "platform/bytetable.h"
#include "platform/codepage.h"

#include <cstring>

namespace kolvenar {

std::optional<TextInBytes> TextInBytes::Prepare(const CodePage& codePage, std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\uFFFD')
            return std::nullopt;
        if (c >= 0xD800 && c < 0xE000) {
            if (c >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 ||
                text[i + 1] >= 0xE000)
                return std::nullopt;
            ++i;
        }
    }
    TextInBytes search;
    if (codePage.isUtf8()) {
        // Valid UTF-8 has one form per character, and the decoder reads a lead byte as the
        // start of a character whatever stands before it.
        search.m_bytes = codePage.toBytes(text);
        return search;
    }
    search.m_table = codePage.decodingTable();
    if (!search.m_table)
        return std::nullopt;
    std::string one;
    for (const char16_t c : text) {
        // Surrogates never come out of these tables: the text cannot stand in the page.
        const int count = c >= 0xD800 && c < 0xE000 ? 0 : search.m_table->sequencesOf(c, one);
        if (count == 0)
            search.m_absent = true;
        else if (count > 1)
            return std::nullopt;
        search.m_bytes += one;
    }
    return search;
}

size_t TextInBytes::findIn(std::string_view bytes) const
{
    if (m_absent || m_bytes.size() > bytes.size())
        return npos;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t known = 0; // a position where the decoder starts a character
    for (size_t from = 0; from + m_bytes.size() <= size;) {
        const void* hit = memmem(data + from, size - from, m_bytes.data(), m_bytes.size());
        if (!hit)
            return npos;
        const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - data);
        if (!m_table)
            return at;
        // Back to the nearest byte that is always a character of its own (or to what an
        // earlier look already knows), then read forward: each byte is looked at a bounded
        // number of times however many false matches there are.
        size_t start = at;
        while (start > known && !m_table->standsAlone(data[start - 1]))
            --start;
        while (start < at)
            start += m_table->unitLength(data + start, size - start);
        known = start;
        if (start == at)
            return at;
        from = at + 1;
    }
    return npos;
}

} // namespace kolvenar
