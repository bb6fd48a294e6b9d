// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kolvenar {

/// The error text of one read, built message by message.
///
/// Messages that quote "the rest of the text" would make the text grow with the square of the
/// input on a hostile answer ("[[tru],[tru],...]"), so the text is bounded: the message that
/// reaches the limit is cut there, followed by one closing line, and later messages are dropped.
/// No real answer comes near the limit.
class JsonErrorText {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 20; // code units

    explicit JsonErrorText(std::size_t limit = kDefaultLimit) : m_limit(limit) {}

    /// Appends one message made of @p pieces.
    void add(std::initializer_list<std::u16string_view> pieces);
    /// Replaces everything with @p text (not bounded; used for "Invalid JSON").
    void set(std::u16string_view text) { m_text = text; }

    const std::u16string& text() const noexcept { return m_text; }
    std::u16string take() noexcept { return std::move(m_text); }

private:
    std::u16string m_text;
    std::size_t m_limit;
    bool m_full = false;
};

/// @p value in decimal.
std::u16string JsonDecimal(std::size_t value);

} // namespace kolvenar
