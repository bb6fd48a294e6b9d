// SPDX-License-Identifier: MIT
#pragma once

// A deliberately plain reader that follows the reading rules one character at a time, with no
// fast path, no index and no arena. The fuzz target compares the real reader with it: both must
// give the same tree and the same error text for every input. Its tree comes out directly in
// the form of tests/json/jsondump.h.

#include "json/jsonerrortext.h"
#include "json/jsonmessages.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar::reference {

namespace msg = jsonmessages;

// A tree and errors can both be present: a failure inside the root keeps what was read before it.
// Only a text whose first character after filler is neither { nor [ leaves the tree empty.
struct Result {
    std::optional<std::string> tree; // as Dump() writes it
    std::u16string errors;
};

// The readers share one cursor, m_pos, and each leaves it just after what it consumed; a reader
// that fails without consuming leaves it in place, which ReadArray relies on to notice that it is
// stuck.
class Reader {
public:
    explicit Reader(std::u16string_view text) : m_text(text) {}

    Result read()
    {
        Result result;
        m_pos = 1;
        SkipFiller();
        std::string tree;
        if (ch() == u'{')
            ReadObject(tree, 1);
        else if (ch() == u'[')
            ReadArray(tree, 1);
        else {
            m_errors.set(msg::kInvalidJson);
            result.errors = m_errors.take();
            return result;
        }
        // The outcome of the root's reader is dropped on purpose of the result: even a stopped
        // reading gives the members or items finished by then. Text after the root is not looked
        // at.
        result.tree = tree;
        result.errors = m_errors.take();
        return result;
    }

private:
    // Conversion and Range end at the nearest container, which logs them and returns None, so its
    // parent reads on. Stopped passes through every open container up to the root.
    enum class Raised { None, Conversion, Range, Stopped };
    // The root counts as depth 1, so 512 nested containers are read and the 513th stops the
    // reading. This also bounds the recursion.
    static constexpr unsigned kMaxDepth = 512;

    // The character at the position: the empty text past the end.
    std::u16string_view chars(std::size_t count) const
    {
        if (m_pos > m_text.size())
            return {};
        return m_text.substr(m_pos - 1, count);
    }
    // A NUL in the text looks the same as the end; atEnd() tells them apart.
    char16_t ch() const { return m_pos <= m_text.size() ? m_text[m_pos - 1] : u'\0'; }
    bool atEnd() const { return m_pos > m_text.size(); }
    std::u16string_view restOfText() const { return chars(std::u16string_view::npos); }
    std::u16string positionText() const { return JsonDecimal(m_pos); }

    void SkipFiller()
    {
        bool slash = false, comment = false, block = false;
        while (!atEnd()) {
            const char16_t c = ch();
            if (c == u'\r' || c == u'\n') {
                if (!block)
                    slash = comment = false;
            } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
            } else if (c == u'/' && !block) {
                if (slash) {
                    slash = false;
                    comment = true;
                } else {
                    slash = true;
                    comment = false;
                }
            } else if (c == u'/') {
                if (slash)
                    slash = comment = block = false;
            } else if (c == u'*') {
                if (slash) {
                    slash = false;
                    comment = block = true;
                } else {
                    slash = true;
                }
            } else if (!comment) {
                return;
            }
            ++m_pos;
        }
    }

    // Chooses the reader by the first character alone. `depth` is the number of containers already
    // open around the value. When a number fails, `out` is left untouched.
    Raised ReadValue(std::string& out, unsigned depth)
    {
        SkipFiller();
        const char16_t c = atEnd() ? u'\0' : ch();
        if (c == u'{' || c == u'[') {
            if (depth >= kMaxDepth) {
                m_errors.add({msg::kNestingTooDeep, positionText(), msg::kAtSeparator, chars(20),
                              msg::kLineEnd});
                return Raised::Stopped;
            }
            return c == u'{' ? ReadObject(out, depth + 1) : ReadArray(out, depth + 1);
        }
        if (c == u'"' || c == u'\'') {
            out = ReadString();
            return Raised::None;
        }
        if (c == u't' || c == u'f') {
            out = ReadBoolean();
            return Raised::None;
        }
        if (c == u'n') {
            out = ReadNull();
            return Raised::None;
        }
        // Everything else lands here, stray letters and the end of the text included: a stray
        // letter gives an empty run and so Conversion, the end gives "~".
        return ReadNumber(out);
    }

    // Starts on the opening brace and always writes the members gathered so far, whatever ended
    // the loop. An unclosed object ends through its keys: {"a":"b" next reads an empty key with
    // value "~", then a second empty key, which is reported as a duplicate.
    Raised ReadObject(std::string& out, unsigned depth)
    {
        std::vector<std::pair<std::u16string, std::string>> members;
        std::set<std::u16string> keys;
        Raised outcome = Raised::None;
        ++m_pos;
        for (;;) {
            SkipFiller();
            if (ch() == u'}' && !atEnd()) {
                ++m_pos;
                break;
            }
            // A comma is skipped when present but not required, so {"a":1 "b":2} gives both
            // members.
            if (ch() == u',' && !atEnd()) {
                ++m_pos;
                SkipFiller();
            }
            const std::u16string key = ReadKey();
            std::string value;
            const Raised raised = ReadValue(value, depth);
            // ReadValue has already logged the depth error, so nothing is added here; the
            // unfinished member is dropped.
            if (raised == Raised::Stopped) {
                outcome = raised;
                break;
            }
            if (raised != Raised::None) {
                m_errors.add(
                    {raised == Raised::Conversion ? msg::kInvalidNumber : msg::kNumberOutOfRange,
                     msg::kFailureSeparator, key, msg::kLineEnd});
                break;
            }
            // Checked after the value has been read, so the cursor is already past it. The first
            // value stands, and this object ends without looking for its brace.
            if (!keys.insert(key).second) {
                m_errors.add({msg::kDuplicateKey, msg::kFailureSeparator, key, msg::kLineEnd});
                break;
            }
            members.emplace_back(key, value);
        }
        out = "{";
        for (std::size_t i = 0; i < members.size(); ++i)
            out += (i ? "," : "") + quoted(members[i].first) + ":" + members[i].second;
        out += "}";
        return outcome;
    }

    Raised ReadArray(std::string& out, unsigned depth)
    {
        std::vector<std::string> items;
        Raised outcome = Raised::None;
        ++m_pos;
        for (;;) {
            SkipFiller();
            if (ch() == u']' && !atEnd()) {
                ++m_pos;
                break;
            }
            if (ch() == u',' && !atEnd()) {
                ++m_pos;
                SkipFiller();
            }
            // Taken after the filler, so that skipped blanks do not count as progress.
            const std::size_t before = m_pos;
            std::string value;
            const Raised raised = ReadValue(value, depth);
            if (raised == Raised::Stopped) {
                outcome = raised;
                break;
            }
            // In [1,] the bracket after the comma is read as a number with an empty run: the array
            // keeps 1 and logs an invalid number. With no key to name, the message quotes the text
            // at the cursor.
            if (raised != Raised::None) {
                m_errors.add(
                    {raised == Raised::Conversion ? msg::kInvalidNumber : msg::kNumberOutOfRange,
                     msg::kFailureSeparator, chars(20), msg::kLineEnd});
                break;
            }
            if (m_pos == before) {
                m_errors.add({msg::kArrayNotClosed, positionText(), msg::kAtSeparator, chars(20),
                              msg::kLineEnd});
                break;
            }
            items.push_back(value);
        }
        out = "[";
        for (std::size_t i = 0; i < items.size(); ++i)
            out += (i ? "," : "") + items[i];
        out += "]";
        return outcome;
    }

    // Gathers characters up to a colon outside quotes, so unquoted keys work too. Blanks are
    // dropped even between quotes: "a b" gives the key ab. A backslash is an ordinary character
    // here.
    std::u16string ReadKey()
    {
        SkipFiller();
        bool inDouble = false, inSingle = false;
        std::u16string key;
        while (!atEnd()) {
            const char16_t c = ch();
            if (c == u'"' || c == u'\'') {
                bool& flag = c == u'"' ? inDouble : inSingle;
                flag = !flag;
                ++m_pos;
                // The colon is only checked here and consumed by the next pass. If it is missing,
                // the key is still returned and its value is read from the current position.
                if (!flag) {
                    SkipFiller();
                    if (atEnd() || ch() != u':') {
                        m_errors.add({msg::kInvalidKey, positionText(), msg::kAtSeparator, key,
                                      msg::kLineEnd});
                        return key;
                    }
                }
            } else if (c == u':') {
                ++m_pos;
                if (!inDouble && !inSingle)
                    return key;
                key += c;
            } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
                ++m_pos;
            } else {
                key += c;
                ++m_pos;
            }
        }
        return key;
    }

    // Ends at the same kind of quote that opened it; the other kind is plain text. A string cut
    // off by the end of the text is kept without an error.
    std::string ReadString()
    {
        SkipFiller();
        const char16_t quote = ch();
        ++m_pos;
        std::u16string text;
        while (!atEnd()) {
            const char16_t c = ch();
            if (c == u'\\') {
                ++m_pos;
                // An unknown escape matches no branch below: the backslash is dropped and the next
                // pass takes the character as text, so \x gives x.
                const char16_t e = atEnd() ? u'\0' : ch();
                if (atEnd()) {
                } else if (e == u'"' || e == u'\\' || e == u'/' || e == u'\'') {
                    text += e;
                    ++m_pos;
                } else if (std::u16string_view(u"bfnrt").find(e) != std::u16string_view::npos) {
                    // Both strings list the escapes in the same order: n is at index 2 in each.
                    text += u"\b\f\n\r\t"[std::u16string_view(u"bfnrt").find(e)];
                    ++m_pos;
                } else if (e == u'u') {
                    ++m_pos;
                    unsigned value = 0;
                    for (char16_t digit : chars(4)) {
                        int v = digit >= u'0' && digit <= u'9'   ? digit - u'0'
                                : digit >= u'a' && digit <= u'f' ? digit - u'a' + 10
                                : digit >= u'A' && digit <= u'F' ? digit - u'A' + 10
                                                                 : -1;
                        if (v < 0)
                            break;
                        value = value * 16 + unsigned(v);
                    }
                    text += char16_t(value);
                    m_pos += 4;
                }
            } else if (c == quote) {
                ++m_pos;
                break;
            } else {
                text += c;
                ++m_pos;
            }
        }
        return quoted(text);
    }

    // The run is converted only when a character outside the number set follows it. If the text
    // ends first, the value is "~": [12 gives an array holding "~", not 12.
    Raised ReadNumber(std::string& out)
    {
        SkipFiller();
        std::string run;
        while (!atEnd()) {
            const char16_t c = ch();
            // The range test comes before the cast, which would otherwise turn U+0131 into the
            // digit 1.
            if (c < 128 &&
                std::string_view("+-0123456789.eE").find(char(c)) != std::string_view::npos) {
                run += char(c);
                ++m_pos;
                continue;
            }
            char* end = nullptr;
            // strtod and strtoll set errno but never clear it, so an old ERANGE would be taken for
            // this number's.
            errno = 0;
            if (run.find_first_of(".eE") != std::string::npos) {
                const double value = std::strtod(run.c_str(), &end);
                if (run.empty() || end != run.c_str() + run.size())
                    return Raised::Conversion;
                // ERANGE is also reported for underflow; only overflow is refused, so 1e999 is out
                // of range and 1e-999 is kept.
                if (errno == ERANGE && std::fabs(value) > DBL_MAX)
                    return Raised::Range;
                char digits[32];
                // The suffix keeps doubles apart from integers: 1.0 is written 1d, 1 stays 1.
                out = std::string(digits, std::to_chars(digits, digits + 32, value).ptr) + "d";
            } else {
                const long long value = std::strtoll(run.c_str(), &end, 10);
                if (run.empty() || end != run.c_str() + run.size())
                    return Raised::Conversion;
                // Integers must fit 32 bits: 2147483647 is read, 2147483648 is out of range.
                if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
                    return Raised::Range;
                out = std::to_string(value);
            }
            return Raised::None;
        }
        out = "~";
        return Raised::None;
    }

    // Compares only the prefix, so "trueish" gives true and leaves "ish" to the caller. On a
    // mismatch the cursor stays put and the value is false.
    std::string ReadBoolean()
    {
        SkipFiller();
        if (chars(4) == u"true") {
            m_pos += 4;
            return "true";
        }
        if (chars(5) == u"false") {
            m_pos += 5;
            return "false";
        }
        m_errors.add(
            {msg::kInvalidBoolean, positionText(), msg::kAtSeparator, restOfText(), msg::kLineEnd});
        return "false";
    }

    std::string ReadNull()
    {
        SkipFiller();
        if (chars(4) == u"null") {
            m_pos += 4;
            return "null";
        }
        // A mismatch gives "~" rather than null, again without moving.
        m_errors.add(
            {msg::kInvalidNull, positionText(), msg::kAtSeparator, restOfText(), msg::kLineEnd});
        return "~";
    }

    static std::string quoted(std::u16string_view text)
    {
        std::string out = "\"";
        for (char16_t unit : text) {
            if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
                out += char(unit);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04X", unsigned(unit));
                out += escape;
            }
        }
        return out + "\"";
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::u16string_view m_text;
    // Counted from one, as the error messages print it.
    std::size_t m_pos = 1;
    JsonErrorText m_errors;
};

} // namespace kolvenar::reference
