// SPDX-License-Identifier: MIT
#include "json/jsonerrortext.h"
#include "json/jsonmessages.h"

#include <algorithm>

namespace kolvenar {

// Builds a read's error text under a size limit, cutting the message that crosses it and then
// ignoring later ones, and writes numbers in decimal.
void JsonErrorText::add(std::initializer_list<std::u16string_view> pieces)
{
    if (m_full)
        return;
    std::size_t length = 0;
    for (std::u16string_view piece : pieces)
        length += piece.size();
    // The min stops the subtraction wrapping when set() has left a text longer than the limit.
    if (length <= m_limit - std::min(m_limit, m_text.size())) {
        m_text.reserve(m_text.size() + length);
        for (std::u16string_view piece : pieces)
            m_text.append(piece);
        return;
    }
    for (std::u16string_view piece : pieces) {
        // Room shrinks with each piece: with 2 units left, pieces of 3 and 4 add 2 and 0.
        const std::size_t room = m_limit - std::min(m_limit, m_text.size());
        m_text.append(piece.substr(0, room));
    }
    m_text.append(jsonmessages::kLineEnd);
    m_text.append(jsonmessages::kTooManyErrors);
    m_text.append(jsonmessages::kLineEnd);
    m_full = true;
}

std::u16string JsonDecimal(std::size_t value)
{
    char16_t digits[24];
    std::size_t start = sizeof(digits) / sizeof(digits[0]);
    // Digits fill from the back, lowest first; testing after the body makes 0 give "0".
    do {
        digits[--start] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::u16string(digits + start, digits + sizeof(digits) / sizeof(digits[0]));
}

} // namespace kolvenar
