// SPDX-License-Identifier: MIT
#include "core/filenames.h"

#include "platform/codepage.h"
#include "text/asciitext.h"
#include "text/utf8.h"

#include <cctype>
#include <optional>
#include <vector>

namespace kolvenar {

namespace {

// Turns the raw bytes of a header value or a web address into a UTF-8 file name. A header is first
// cut into parameters, and the chosen value is then decoded by the charset it names itself or by
// the caller's code page. An address has its last path segment cut out and percent-decoded before
// the same code page step. Both ways give an empty string when there is no name. No state is kept
// between calls.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string TextAsUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf16(text, out);
    return out;
}

// The name views the header it was cut from, so a Parameter must not outlive that header. The
// value is a string of its own because unescaping can drop characters.
struct Parameter {
    std::string_view name;
    std::string value; // unquoted
};

/// The parameters of a header value ("attachment; filename=\"a;b.zip\"; size=3"), quoted
/// strings unquoted; a ";" inside quotes does not end a parameter.
std::vector<Parameter> Parameters(std::string_view header)
{
    std::vector<Parameter> parameters;
    size_t i = 0;
    while (i < header.size()) {
        // A quoted value has been consumed whole by the time this search runs again, so a ";" or
        // "=" inside it is not seen here.
        const size_t end = header.find_first_of(";=", i);
        const std::string_view name = Trimmed(
            header.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        if (end == std::string_view::npos || header[end] == ';') {
            i = end == std::string_view::npos ? header.size() : end + 1;
            continue; // a bare word ("attachment") has no value
        }
        i = end + 1;
        while (i < header.size() && (header[i] == ' ' || header[i] == '\t'))
            ++i;
        std::string value;
        if (i < header.size() && header[i] == '"') {
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                // A backslash makes the next character literal, so an escaped quote is added
                // instead of ending the value. A backslash that is the header's last character is
                // kept.
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value.push_back(header[i]);
            }
            // Anything between the closing quote and the next ";" is skipped. Without a closing
            // quote, i is already at the end and the outer loop stops.
            const size_t next = header.find(';', i);
            i = next == std::string_view::npos ? header.size() : next + 1;
        } else {
            const size_t next = header.find(';', i);
            value = Trimmed(header.substr(i, next == std::string_view::npos ? std::string_view::npos
                                                                            : next - i));
            i = next == std::string_view::npos ? header.size() : next + 1;
        }
        parameters.push_back({name, std::move(value)});
    }
    return parameters;
}

/// An RFC 5987 value: charset'language'%XX…, read into UTF-8; nothing when the charset
/// is unknown or the bytes are not in it.
std::optional<std::string> ExtendedValue(std::string_view value)
{
    const size_t first = value.find('\'');
    if (first == std::string_view::npos)
        return std::nullopt;
    // The language between the two quotes is passed over; further quotes belong to the data.
    const size_t second = value.find('\'', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view charset = value.substr(0, first);
    const std::string bytes = PercentDecode(value.substr(second + 1));
    if (EqualsIgnoringAsciiCase(charset, "UTF-8")) {
        if (!IsValidUtf8(bytes))
            return std::nullopt;
        return bytes;
    }
    if (charset.empty())
        return std::nullopt;
    const CodePage other{std::string(charset)};
    if (!other.valid())
        return std::nullopt;
    // U+FFFD is the replacement character for undecodable bytes, so a text holding one is refused
    // and the caller can fall back to the plain parameter.
    const std::u16string text = other.toText(bytes);
    if (text.find(u'\uFFFD') != std::u16string::npos)
        return std::nullopt;
    return TextAsUtf8(text);
}

} // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: in "a%4" the "%" is at 1, 1 + 2 is not below the
        // size 3, and it is copied as it is. "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string BytesAsUtf8(std::string_view bytes, const CodePage& codePage, bool preferCodePage)
{
    // ASCII is returned unchanged even with preferCodePage. Other bytes can be valid in both
    // encodings, and the flag then decides which reading wins.
    if (IsAscii(bytes) || (!preferCodePage && IsValidUtf8(bytes)))
        return std::string(bytes);
    return TextAsUtf8(codePage.toText(bytes));
}

std::string ContentDispositionName(std::string_view header, const CodePage& codePage)
{
    const std::vector<Parameter> parameters = Parameters(header);
    // A pass of its own lets "filename*" win wherever it stands in the header. One that fails to
    // decode, or decodes to nothing, does not end the search.
    for (const Parameter& parameter : parameters) {
        if (EqualsIgnoringAsciiCase(parameter.name, "filename*")) {
            if (std::optional<std::string> name = ExtendedValue(parameter.value);
                name && !name->empty())
                return *name;
        }
    }
    for (const Parameter& parameter : parameters) {
        if (EqualsIgnoringAsciiCase(parameter.name, "filename") && !parameter.value.empty())
            return BytesAsUtf8(parameter.value, codePage);
    }
    return {};
}

std::string AddressFileName(std::string_view address, TextEncoding encoding,
                            const CodePage& codePage)
{
    // The path starts after "scheme://host"; the query and fragment are not part of it.
    const size_t scheme = address.find("://");
    const size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    // Searching from the host on keeps the slashes of "://" from being taken for the path. A "?"
    // or "#" that comes first means there is no path.
    const size_t pathStart = address.find_first_of("/?#", hostStart);
    if (pathStart == std::string_view::npos || address[pathStart] != '/')
        return {};
    std::string_view path = address.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    // The segment is cut before decoding, so an escaped slash (%2F) does not split it. The path
    // begins with "/", so rfind finds one.
    const std::string_view segment = path.substr(path.rfind('/') + 1);
    return BytesAsUtf8(PercentDecode(segment), codePage, encoding == TextEncoding::CodePage);
}

} // namespace kolvenar
