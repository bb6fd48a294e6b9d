// SPDX-License-Identifier: MIT
#include "core/utf8.h"

#include "platform/asciitext.h"

namespace kolvenar {

namespace {

/// Length and value of the sequence at `i`, or length 0 when it is not valid UTF-8.
struct Sequence {
    size_t length;
    char32_t value;
};

// Needs i < bytes.size(). An ASCII byte also gives length 0, so the caller handles those before
// calling.
Sequence ReadSequence(std::string_view bytes, size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t length;
    char32_t c;
    char32_t minimum;
    // C0 and C1 could only begin overlong forms, F5 and above only values past U+10FFFF, and 80 to
    // BF are continuation bytes, so none of them may lead.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    if (length > bytes.size() - i)
        return {0, 0};
    for (size_t k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(bytes[i + k]);
        if ((cont & 0xC0) != 0x80)
            return {0, 0};
        // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
        c = c << 6 | (cont & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 is an overlong 0, ED A0 80 the
    // surrogate D800, and F4 90 80 80 gives 0x110000.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return {0, 0};
    return {length, c};
}

// Does not check `c`: callers must not pass a lone surrogate, which would be written as invalid
// UTF-8. U+FFFD becomes EF BF BD.
void AppendCodePoint(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

// Appends to `text` without clearing it. Invalid input is still converted, with U+FFFD for each
// bad byte, and only the result false tells of it.
bool AppendUtf8(std::string_view bytes, std::u16string& text)
{
    if (IsAscii(bytes)) {
        const size_t start = text.size();
        text.resize(start + bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            text[start + i] = static_cast<unsigned char>(bytes[i]);
        return true;
    }
    bool valid = true;
    // Enough for the whole input: no sequence yields more UTF-16 units than it has bytes.
    text.reserve(text.size() + bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text.push_back(b);
            ++i;
            continue;
        }
        const Sequence s = ReadSequence(bytes, i);
        if (s.length == 0) {
            text.push_back(u'\uFFFD');
            valid = false;
            // Only one byte is skipped, so reading resumes at the earliest possible character: E4
            // BD 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        if (s.value >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give D83D, the lower ten
            // 0x200 give DE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((s.value - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((s.value - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(s.value));
        }
        i += s.length;
    }
    return valid;
}

void AppendUtf16(std::u16string_view text, std::string& bytes)
{
    if (IsAscii(text)) {
        const size_t start = bytes.size();
        bytes.resize(start + text.size());
        for (size_t i = 0; i < text.size(); ++i)
            bytes[start + i] = static_cast<char>(text[i]);
        return;
    }
    // A lower bound only: a unit above 0x7F takes more than one byte, and the string grows as
    // needed.
    bytes.reserve(bytes.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000) {
            AppendCodePoint(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00),
                            bytes);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A high half without a low one after it, or a low half on its own, has no UTF-8 form.
            AppendCodePoint(0xFFFD, bytes);
        } else {
            AppendCodePoint(c, bytes);
        }
    }
}

} // namespace kolvenar
