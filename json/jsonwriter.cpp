// SPDX-License-Identifier: MIT
#include "json/jsonwriter.h"

namespace kolvenar {

namespace {

constexpr char kHex[] = "0123456789abcdef";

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

void AppendAscii(char32_t c, std::string& out)
{
    if (c == '"' || c == '\\') {
        out.push_back('\\');
        out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    } else {
        out.push_back(static_cast<char>(c));
    }
}

void AppendCharacter(char32_t c, std::string& out)
{
    if (c < 0x80)
        AppendAscii(c, out);
    else
        AppendCodePoint(c, out);
}

/// The length of the valid UTF-8 sequence at `i` (no overlong forms, no surrogates),
/// or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view bytes, size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t length;
    char32_t c;
    char32_t minimum;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > bytes.size() - i)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(bytes[i + k]);
        if ((cont & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (cont & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return 0;
    return length;
}

} // namespace

void AppendJsonString(std::u16string_view text, std::string& out)
{
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            AppendCodePoint(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            AppendCodePoint(0xFFFD, out); // a lone surrogate has no UTF-8 form
        } else {
            AppendCharacter(c, out);
        }
    }
    out.push_back('"');
}

void AppendJsonString(std::string_view utf8, std::string& out)
{
    out.reserve(out.size() + utf8.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            AppendAscii(b, out);
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(utf8, i);
        if (length == 0) {
            AppendCodePoint(0xFFFD, out);
            ++i;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    out.push_back('"');
}

void JsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out.push_back(',');
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_out.push_back('{');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    m_out.push_back('}');
    if (!m_first.empty())
        m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_out.push_back('[');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_out.push_back(']');
    if (!m_first.empty())
        m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view utf8)
{
    separate();
    AppendJsonString(utf8, m_out);
    m_out.push_back(':');
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::u16string_view text)
{
    separate();
    AppendJsonString(text, m_out);
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8)
{
    separate();
    AppendJsonString(utf8, m_out);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number)
{
    separate();
    m_out += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    separate();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

} // namespace kolvenar
