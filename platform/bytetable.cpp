// SPDX-License-Identifier: MIT
#include "platform/bytetable.h"

#include "text/asciitext.h"
#include "text/utf8sequence.h"

#include <cerrno>

namespace kolvenar {

namespace {

// Captures a code page of one-byte and two-byte characters from iconv into tables, then converts
// text from those tables without calling iconv again. ByteTable::Read probes the single bytes,
// then the pairs behind each lead byte, and returns null for a converter the tables cannot
// describe. The private-looking read template does the walking for decode and decodeToUtf8, which
// differ in how they store a character. The other direction is separate: readEncoding must have
// succeeded before encode, which indexes the m_bytes it fills.
enum class Outcome { Character, Incomplete, Refused, Other };

/// What iconv makes of `bytes` alone: one character consuming all of them, an incomplete
/// sequence, a refusal at the first byte, or anything else.
Outcome Probe(iconv_t cd, const unsigned char* bytes, size_t size, char32_t& c)
{
    // Resets the converter, so an incomplete sequence from the last probe cannot leak into this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    size_t inLeft = size;
    // Room for more than one character, so that a sequence yielding two is seen as Other.
    char32_t out[4];
    char* dst = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    const int error = errno;
    const size_t got = (sizeof out - outLeft) / sizeof(char32_t);
    // A count other than -1 is success, but it passes only when all the input gave exactly one
    // character.
    if (rc != static_cast<size_t>(-1))
        return inLeft == 0 && got == 1 ? (c = out[0], Outcome::Character) : Outcome::Other;
    // Some input was taken or output made before the error, which the tables have no way to
    // record.
    if (inLeft != size || got != 0)
        return Outcome::Other;
    if (error == EINVAL)
        return Outcome::Incomplete;
    return error == EILSEQ ? Outcome::Refused : Outcome::Other;
}

/// A character the tables can hold: in the BMP, no surrogate, not one of the two marks.
bool Fits(char32_t c)
{
    return c < 0xFFFE && (c < 0xD800 || c >= 0xE000);
}

} // namespace

std::unique_ptr<ByteTable> ByteTable::Read(iconv_t decoder)
{
    auto table = std::unique_ptr<ByteTable>(new ByteTable);
    std::vector<unsigned char> leads;
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char32_t c = 0;
        switch (Probe(decoder, &byte, 1, c)) {
        case Outcome::Character:
            if (!Fits(c))
                return nullptr;
            table->m_single[b] = static_cast<char16_t>(c);
            break;
        case Outcome::Incomplete:
            table->m_single[b] = kLead;
            // Taken before the push, so it is the index the byte is about to get; it picks the
            // lead's row of 256 in m_pairs.
            table->m_leadSlot[b] = static_cast<std::uint8_t>(leads.size());
            leads.push_back(byte);
            break;
        case Outcome::Refused:
            table->m_single[b] = kRefused;
            break;
        case Outcome::Other:
            return nullptr;
        }
    }
    if (leads.size() > 255)
        return nullptr;
    // One exception, such as 0x5C read as U+00A5, turns off the block copy in read for the whole
    // table.
    table->m_asciiReadAsItself = true;
    for (unsigned b = 0; b < 0x80; ++b)
        table->m_asciiReadAsItself = table->m_asciiReadAsItself && table->m_single[b] == b;
    // Filled with kRefused beforehand, so a refused pair below needs no write.
    table->m_pairs.assign(leads.size() * 256, kRefused);
    for (size_t slot = 0; slot < leads.size(); ++slot) {
        for (unsigned t = 0; t < 256; ++t) {
            const unsigned char pair[2] = {leads[slot], static_cast<unsigned char>(t)};
            char32_t c = 0;
            switch (Probe(decoder, pair, 2, c)) {
            case Outcome::Character:
                if (!Fits(c))
                    return nullptr;
                table->m_pairs[slot * 256 + t] = static_cast<char16_t>(c);
                break;
            case Outcome::Refused:
                break;
            default: // a sequence of three or more bytes
                return nullptr;
            }
        }
    }
    // A byte stays alone when it is neither a lead nor the second byte of an accepted pair, so
    // meeting it cannot mean half of a longer character.
    for (unsigned b = 0; b < 256; ++b)
        table->m_alone[b] = table->m_single[b] != kLead;
    for (size_t slot = 0; slot < leads.size(); ++slot) {
        for (unsigned t = 0; t < 256; ++t) {
            if (table->m_pairs[slot * 256 + t] != kRefused)
                table->m_alone[t] = false;
        }
    }
    return table;
}

// Returns how many sequences read as c and leaves the last one found in bytes, so bytes is the one
// answer only when the result is 1. With no match it is left untouched.
int ByteTable::sequencesOf(char16_t c, std::string& bytes) const
{
    int count = 0;
    for (unsigned b = 0; b < 256; ++b) {
        // The test against kLead keeps a c equal to one of the marks from matching table cells
        // that hold no character.
        if (m_single[b] == c && c < kLead) {
            bytes.assign(1, static_cast<char>(b));
            ++count;
        }
        if (m_single[b] != kLead)
            continue;
        for (unsigned t = 0; t < 256; ++t) {
            if (m_pairs[m_leadSlot[b] * 256u + t] == c && c < kLead) {
                bytes = {static_cast<char>(b), static_cast<char>(t)};
                ++count;
            }
        }
    }
    return count;
}

// Calls put with a character and the write position and goes on from the pointer it returns. The
// caller must supply room for one character per input byte, the worst case.
template <typename Unit, typename Put>
Unit* ByteTable::read(std::string_view bytes, Unit* out, Put put) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        // Runs of ASCII, sixteen bytes a step, read as themselves: no byte of one is a lead.
        while (m_asciiReadAsItself && i + 16 <= n) {
            // Fails when the block holds a byte that is not ASCII; the code below then reads one
            // character, and the block copy is tried again from there.
            if (!CopyAsciiByteBlock(p + i, out))
                break;
            out += 16;
            i += 16;
        }
        if (i >= n)
            break;
        const char16_t c = m_single[p[i]];
        if (c < kLead) {
            out = put(c, out);
            ++i;
        } else if (c == kLead && i + 1 < n &&
                   m_pairs[m_leadSlot[p[i]] * 256u + p[i + 1]] != kRefused) {
            // The test above checks i + 1 < n before reading the second byte, so a lead at the
            // very end does not read past the input.
            out = put(m_pairs[m_leadSlot[p[i]] * 256u + p[i + 1]], out);
            i += 2;
        } else {
            // Refused, a lead whose pair is refused, or a lead at the end: iconv stops at
            // this byte, which becomes U+FFFD.
            out = put(u'\uFFFD', out);
            // The second byte is not consumed with the bad lead but read afresh: a lead with a
            // refused 'A' after it gives U+FFFD and then whatever 'A' reads as.
            ++i;
        }
    }
    return out;
}

void ByteTable::decode(std::string_view bytes, std::u16string& text) const
{
    const size_t start = text.size();
    text.resize(start + bytes.size()); // never more characters than bytes
    char16_t* end = read(bytes, text.data() + start, [](char16_t c, char16_t* out) {
        *out = c;
        return out + 1;
    });
    // Two-byte characters leave units over: four bytes forming two pairs are given four units and
    // cut back to two.
    text.resize(static_cast<size_t>(end - text.data()));
}

void ByteTable::decodeToUtf8(std::string_view bytes, std::string& out) const
{
    const size_t start = out.size();
    // A character of the tables is in the BMP, so at most three bytes, from at least one.
    out.resize(start + bytes.size() * 3);
    char* end = read(bytes, out.data() + start, [](char16_t c, char* dst) {
        // ASCII is stored here because PutNonAsciiUtf8 is for characters from 0x80 up.
        if (c < 0x80) {
            *dst = static_cast<char>(c);
            return dst + 1;
        }
        return PutNonAsciiUtf8(c, dst);
    });
    out.resize(static_cast<size_t>(end - out.data()));
}

bool ByteTable::readEncoding(iconv_t encoder)
{
    // Built aside and moved into m_bytes at the end, so a failed read leaves the object as it was.
    // An entry of 0 means the code page lacks the character.
    std::vector<std::uint16_t> bytes(0x10000, 0);
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates are no characters by themselves; encode deals with them before it looks at
        // the table.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        char32_t in = c;
        char* src = reinterpret_cast<char*>(&in);
        size_t inLeft = sizeof in;
        unsigned char out[8];
        char* dst = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        const size_t rc = iconv(encoder, &src, &inLeft, &dst, &outLeft);
        const int error = errno;
        const size_t got = sizeof out - outLeft;
        if (rc == static_cast<size_t>(-1)) {
            // EILSEQ with nothing written is the one error that means a missing character; another
            // error gives up on the converter.
            if (error != EILSEQ || got != 0)
                return false;
            continue; // the code page lacks it
        }
        // A flush must add nothing: no shift state to leave.
        size_t flushLeft = outLeft;
        if (iconv(encoder, nullptr, nullptr, &dst, &flushLeft) == static_cast<size_t>(-1) ||
            flushLeft != outLeft)
            return false;
        // One byte is stored with 0x100 added, so 'A' is 0x141 and a zero byte is 0x100, distinct
        // from the 0 for missing. Two bytes 0x81 0x40 are stored as 0x8140; requiring a first byte
        // of 0x80 or more keeps pairs clear of the one-byte range, which encode tests as below
        // 0x200.
        if (got == 1)
            bytes[c] = static_cast<std::uint16_t>(0x100 | out[0]);
        else if (got == 2 && out[0] >= 0x80)
            bytes[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        else
            return false;
    }
    m_asciiAsItself = true;
    for (char16_t c = 0; c < 0x80; ++c)
        m_asciiAsItself = m_asciiAsItself && bytes[c] == (0x100 | c);
    m_bytes = std::move(bytes);
    return true;
}

void ByteTable::encode(std::u16string_view text, std::string& out) const
{
    const size_t start = out.size();
    // Two bytes per unit is the most the table can give; the surplus is cut at the end.
    out.resize(start + text.size() * 2);
    char* dst = out.data() + start;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_asciiAsItself) { // runs of ASCII are their own bytes
            const size_t run = CopyAsciiBlocks(text.data() + i, n - i, dst);
            dst += run;
            i += run;
            if (i >= n)
                break;
        }
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xE000) {
            // A pair is one character beyond the BMP, which these code pages lack; iconv
            // drops the language tags (U+E0000 to U+E007F) instead, as Unicode says.
            if (c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                // Steps over the low half, so a pair gives one question mark and not two.
                ++i;
                // DB40 DC41 is U+E0041, a language tag, and writes nothing.
                if (c == 0xDB40 && text[i] < 0xDC80)
                    continue;
            }
            *dst++ = '?';
            continue;
        }
        // Takes the ASCII characters that the block copy left over.
        if (c < 0x80 && m_asciiAsItself) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        const std::uint16_t b = m_bytes[c];
        if (b == 0) {
            *dst++ = '?';
        } else if (b < 0x200) {
            *dst++ = static_cast<char>(b & 0xFF);
        } else {
            *dst++ = static_cast<char>(b >> 8);
            *dst++ = static_cast<char>(b & 0xFF);
        }
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

} // namespace kolvenar
