// SPDX-License-Identifier: MIT
#include "jsondump.h"

#include <charconv>
#include <cstdio>

namespace kolvenar::test {

namespace {

void appendText(std::string& out, std::u16string_view text)
{
    out += '"';
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            // A code unit has at most four hex digits, so the escape is 6 characters and its
            // terminator, 7 of the 8 bytes.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04X", unsigned(unit));
            out += escape;
        }
    }
    out += '"';
}

// Members and items are written in the order the containers give them, so two trees that differ
// only in member order give different texts. The recursion goes as deep as the tree.
void dump(std::string& out, const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Empty:
        out += '~';
        break;
    case JsonValue::Kind::Null:
        out += "null";
        break;
    case JsonValue::Kind::Boolean:
        out += *value.toBoolean() ? "true" : "false";
        break;
    case JsonValue::Kind::Integer:
        out += std::to_string(*value.toInteger());
        break;
    case JsonValue::Kind::Double: {
        char digits[32];
        // Without a precision, to_chars writes the shortest digits that read back to the same
        // double, at most 24 characters. The d added below keeps the double 100 (100d) apart from
        // the integer 100.
        auto end = std::to_chars(digits, digits + sizeof(digits), *value.toDouble()).ptr;
        out.append(digits, end);
        out += 'd';
        break;
    }
    case JsonValue::Kind::Text:
        appendText(out, value.text());
        break;
    case JsonValue::Kind::Dictionary: {
        out += '{';
        bool first = true;
        for (const Dictionary::Member& member : *value.dictionary()) {
            if (!first)
                out += ',';
            first = false;
            appendText(out, member.key());
            out += ':';
            dump(out, member.value());
        }
        out += '}';
        break;
    }
    case JsonValue::Kind::Collection: {
        out += '[';
        bool first = true;
        for (const JsonValue& item : *value.collection()) {
            if (!first)
                out += ',';
            first = false;
            dump(out, item);
        }
        out += ']';
        break;
    }
    }
}

} // namespace

std::string Dump(const JsonValue& value)
{
    std::string out;
    dump(out, value);
    return out;
}

std::string Dump(const std::optional<JsonDocument>& document)
{
    return document ? Dump(document->root()) : "none";
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    // The step is left to the body: a bad byte moves on by one, a whole sequence by its length.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xE6 >> 4 is 14, so 3 bytes. A
        // continuation byte such as 0xB5 fits no case and gives 0.
        const int length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        // A sequence cut off by the end is replaced byte by byte: a final E6 B5 gives two U+FFFD.
        // This check also keeps the loop below inside the text.
        if (length == 0 || i + length > text.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. E6
        // B5 8B gives 6, then 0x35 and 0x0B, which join to U+6D4B.
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
            // give DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (code >> 10));
            out += static_cast<char16_t>(0xdc00 + (code & 0x3ff));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // The bound is tested before the next unit is read. A pair takes both units through the
        // ++i below; a surrogate without its partner falls to the next branch.
        if (code >= 0xd800 && code < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] < 0xe000) {
            code = 0x10000 + ((code - 0xd800) << 10) + (text[++i] - 0xdc00);
        } else if (code >= 0xd800 && code < 0xe000) {
            code = 0xfffd;
        }
        // The limits are what 7, 11 and 16 payload bits can hold; above them four bytes are
        // needed, as in U+1F600, which becomes F0 9F 98 80.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }
    return out;
}

} // namespace kolvenar::test
