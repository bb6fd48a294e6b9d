// SPDX-License-Identifier: MIT
#include "json/jsonwriter.h"

#include "text/utf8sequence.h"

#include "text/simd/plainascii.h"

#include <cstring>

namespace kolvenar {

namespace {

// Turns UTF-16 or UTF-8 text into quoted JSON strings and sets them, with numbers, literals and
// brackets, into a growing buffer. AppendJsonString copies plain ASCII in blocks and handles one
// character at a time where a block copy stops, writing through a StringSink that keeps enough
// room ahead. JsonWriter adds the structure: separate runs before a key, a value or an opening
// bracket and decides on the comma from m_first and m_afterKey. Closing brackets skip it, since no
// comma goes before them.
constexpr char kHex[] = "0123456789abcdef";

/// The output of one JSON string, written through a pointer into room made ahead: `room`
/// bytes for each input unit still to come (enough for everything but escapes and
/// replacements, which make more as they go).
class StringSink {
public:
    StringSink(std::string& out, size_t units, size_t room) : m_out(out), m_room(room)
    {
        // Output is appended: what the caller already has in the string stays in front.
        m_start = out.size();
        out.resize(m_start + units * room + 2);
        m_dst = out.data() + m_start;
        *m_dst++ = '"';
    }

    char*& dst() { return m_dst; }

    /// Room for `bytes` now, with `unitsLeft` units after this one.
    void ensure(size_t bytes, size_t unitsLeft)
    {
        const size_t used = static_cast<size_t>(m_dst - m_out.data());
        // The final 1 is for the closing quote. With room 1 and the three bytes "ab after an empty
        // buffer, size is 5 and used is 1; ensure(6, 2) needs 1 + 6 + 2 + 1 = 10 and grows to 15.
        const size_t need = used + bytes + unitsLeft * m_room + 1;
        if (need > m_out.size()) {
            // Half as much again, so a text full of escapes does not resize at each one.
            m_out.resize(need + need / 2);
            // The resize may move the buffer, so the write position is rebuilt from its offset.
            m_dst = m_out.data() + used;
        }
    }

    // Writes up to six bytes unchecked; the caller must call ensure(6, ...) first.
    void escape(unsigned char c)
    {
        if (c == '"' || c == '\\') {
            *m_dst++ = '\\';
            *m_dst++ = static_cast<char>(c);
        } else {
            std::memcpy(m_dst, "\\u00", 4);
            m_dst[4] = kHex[c >> 4];
            m_dst[5] = kHex[c & 15];
            m_dst += 6;
        }
    }

    void put(char32_t c) { m_dst = PutNonAsciiUtf8(c, m_dst); }

    void finish()
    {
        *m_dst++ = '"';
        // Cuts off the room that was not used, which would otherwise stay as zero bytes after the
        // string.
        m_out.resize(static_cast<size_t>(m_dst - m_out.data()));
    }

private:
    std::string& m_out;
    size_t m_room;
    size_t m_start = 0;
    char* m_dst = nullptr;
};

// What this refuses below 0x80 (controls, the quote, the backslash, DEL) is what the callers
// escape.
bool IsPlainAscii(unsigned c)
{
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

} // namespace

void AppendJsonString(std::u16string_view text, std::string& out)
{
    const size_t n = text.size();
    const char16_t* in = text.data();
    // Three bytes a unit: a BMP character takes at most three, a pair four for two units.
    StringSink sink(out, n, 3);
    // A reference to the sink's own pointer, so it stays right when ensure moves the buffer or put
    // advances it.
    char*& dst = sink.dst();
    size_t i = 0;
    while (i < n) {
        // Eight units a step while they are plain ASCII: they are copied as bytes.
        const size_t copied = CopyPlainAsciiBlocks(in + i, n - i, dst);
        i += copied;
        dst += copied;
        if (i >= n)
            break;
        const char16_t c = in[i];
        if (IsPlainAscii(c)) {
            *dst++ = static_cast<char>(c);
            ++i;
        } else if (c < 0x80) {
            // An escape can take six bytes where three were set aside for this unit.
            sink.ensure(6, n - i - 1);
            sink.escape(static_cast<unsigned char>(c));
            ++i;
        } else if (c < 0xD800 || c >= 0xE000) {
            sink.put(c);
            ++i;
        } else if (c < 0xDC00 && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; its four bytes fit in the
            // six set aside for two units.
            sink.put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            i += 2;
        } else {
            sink.put(0xFFFD); // a lone surrogate has no UTF-8 form
            ++i;
        }
    }
    sink.finish();
}

void AppendJsonString(std::string_view utf8, std::string& out)
{
    const size_t n = utf8.size();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    // A byte a byte: valid sequences are copied as they are.
    StringSink sink(out, n, 1);
    char*& dst = sink.dst();
    size_t i = 0;
    while (i < n) {
        const size_t copied = CopyPlainAsciiBlocks(in + i, n - i, dst);
        i += copied;
        dst += copied;
        if (i >= n)
            break;
        const unsigned char b = in[i];
        if (IsPlainAscii(b)) {
            *dst++ = static_cast<char>(b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            sink.ensure(6, n - i - 1);
            sink.escape(b);
            ++i;
            continue;
        }
        // A length of 0 marks a bad sequence. One byte is then consumed, so reading resumes at the
        // very next one.
        const size_t length = ReadUtf8Sequence(in + i, n - i).length;
        if (length == 0) {
            // U+FFFD takes three bytes where one was set aside.
            sink.ensure(3, n - i - 1);
            sink.put(0xFFFD);
            ++i;
        } else {
            std::memcpy(dst, in + i, length);
            dst += length;
            i += length;
        }
    }
    sink.finish();
}

void JsonWriter::separate()
{
    // A value right after its key follows the colon and takes no comma; the flag is used up here.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // Empty outside any container, so a root value gets no comma. In [1,2] the first value finds
    // true and clears it, and the second finds false and writes the comma.
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out.push_back(',');
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    // Must come before the push: it marks the parent as having content, not the new container.
    separate();
    m_out.push_back('{');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    m_out.push_back('}');
    // Popping an empty vector is undefined, so an unpaired end leaves the stack alone.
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
    // Set after separate has placed the comma before the key, so that the value adds none of its
    // own.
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
