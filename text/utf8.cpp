// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include "text/asciitext.h"
#include "text/utf8sequence.h"

#include <cstdint>
#include <cstring>

namespace kolvenar {

namespace {

/// UTF-8 into UTF-16 at `dst` (room for one unit a byte). With `kStrict` it stops at the
/// first invalid sequence and gives null; otherwise each bad byte becomes U+FFFD and
/// `valid` turns false.
template <bool kStrict>
char16_t* DecodeInto(const unsigned char* p, const unsigned char* end, char16_t* dst, bool& valid)
{
    while (p < end) {
        if (end - p >= 16) {
            const unsigned run = AsciiRun16(p);
            for (unsigned k = 0; k < run; ++k)
                dst[k] = p[k];
            p += run;
            dst += run;
            if (run == 16)
                continue;
        }
        // Chinese text is runs of three-byte sequences: read without the general reader.
        const unsigned char* const threes = p;
        while (end - p >= 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80) {
            const auto c =
                static_cast<char16_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000))
                break; // overlong or a surrogate: the general reader refuses it
            *dst++ = c;
            p += 3;
        }
        if (p != threes)
            continue;
        if (*p < 0x80) {
            *dst++ = *p++;
            continue;
        }
        const Utf8Sequence s = ReadUtf8Sequence(p, static_cast<size_t>(end - p));
        if (s.length == 0) {
            if constexpr (kStrict)
                return nullptr;
            *dst++ = u'\uFFFD';
            valid = false;
            ++p;
            continue;
        }
        if (s.value >= 0x10000) {
            *dst++ = static_cast<char16_t>(0xD800 + ((s.value - 0x10000) >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + ((s.value - 0x10000) & 0x3FF));
        } else {
            *dst++ = static_cast<char16_t>(s.value);
        }
        p += s.length;
    }
    return dst;
}

/// Whether all of `bytes` is valid UTF-8, stopping at the first fault.
bool IsValidUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        // Code-page bytes mostly fail after a run of ASCII: passed sixteen bytes a step.
        while (end - p >= 16 && AsciiRun16(p) == 16)
            p += 16;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Sequence s = ReadUtf8Sequence(p, static_cast<size_t>(end - p));
        if (s.length == 0)
            return false;
        p += s.length;
    }
    return true;
}

template <bool kStrict> bool Decode(std::string_view bytes, std::u16string& text)
{
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
    // Code-page bytes are tried as UTF-8 first and mostly fail early: no room is made for them.
    if (kStrict && !IsValidUtf8(first, first + bytes.size()))
        return false;
    const size_t start = text.size();
    // Never more units than bytes: a four-byte sequence gives two units.
    text.resize(start + bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    bool valid = true;
    char16_t* end = DecodeInto<kStrict>(p, p + bytes.size(), text.data() + start, valid);
    if (end == nullptr) {
        text.resize(start);
        return false;
    }
    text.resize(static_cast<size_t>(end - text.data()));
    return valid;
}

} // namespace

bool AppendUtf8(std::string_view bytes, std::u16string& text)
{
    if (IsAscii(bytes)) {
        const size_t start = text.size();
        text.resize(start + bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            text[start + i] = static_cast<unsigned char>(bytes[i]);
        return true;
    }
    return Decode<false>(bytes, text);
}

bool AppendValidUtf8(std::string_view bytes, std::u16string& text)
{
    return Decode<true>(bytes, text);
}

bool IsValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return IsValidUtf8(p, p + bytes.size());
}

void AppendUtf16(std::u16string_view text, std::string& bytes, LoneSurrogate lone)
{
    const size_t start = bytes.size();
    if (IsAscii(text)) {
        bytes.resize(start + text.size());
        for (size_t i = 0; i < text.size(); ++i)
            bytes[start + i] = static_cast<char>(text[i]);
        return;
    }
    // Three bytes a unit at most: a pair of units gives four.
    bytes.resize(start + text.size() * 3);
    char* out = bytes.data() + start;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t run = CopyAsciiBlocks(text.data() + i, n - i, out); // their own bytes
        out += run;
        i += run;
        if (i >= n)
            break;
        const char16_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0xD800 || c >= 0xE000) {
            out = PutNonAsciiUtf8(c, out);
        } else if (c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out = PutNonAsciiUtf8(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00),
                                  out);
            ++i;
        } else if (lone == LoneSurrogate::QuestionMark) {
            *out++ = '?';
        } else {
            out = PutNonAsciiUtf8(0xFFFD, out);
        }
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
}

} // namespace kolvenar
