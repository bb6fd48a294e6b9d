// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// Appends `text` to `out` as a JSON string in UTF-8: quotes and backslashes are
/// escaped, control characters (and DEL) become \u00XX, and a lone surrogate becomes
/// U+FFFD, so the result is valid JSON and valid UTF-8 for every input.
void AppendJsonString(std::u16string_view text, std::string& out);

/// The same for UTF-8 bytes; a byte that is not part of a valid sequence becomes U+FFFD.
void AppendJsonString(std::string_view utf8, std::string& out);

/// Writes one JSON value (objects, arrays, strings, integers, Booleans, null) onto the
/// end of a caller's buffer, putting the commas and colons where they belong.
/// The caller pairs every begin with its end and gives a key before each value of an
/// object; the writer does not check this.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : m_out(out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view utf8);
    JsonWriter& value(std::u16string_view text);
    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(const char16_t* text) { return value(std::u16string_view(text)); }
    JsonWriter& value(std::int64_t number);
    /// Named apart: a value(bool) would take every pointer.
    JsonWriter& boolean(bool value);
    JsonWriter& null();

private:
    void separate();

    std::string& m_out;
    std::vector<bool> m_first; // per open container: nothing written in it yet
    bool m_afterKey = false;
};

} // namespace kolvenar
