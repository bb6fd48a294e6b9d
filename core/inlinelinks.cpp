// SPDX-License-Identifier: MIT
#include "core/inlinelinks.h"

#include "core/filenames.h"

#include <charconv>
#include <vector>

namespace kolvenar {

namespace {

// Reads a file's name and size out of ed2k and magnet addresses without fetching anything. The
// public function picks a reader by the address prefix, and each reader splits the rest into
// views, decodes the name through the shared file name functions and parses the size strictly.
// Name and size are filled in as far as they can be read, even when the state is not set to Ok.
long long ByteCount(std::string_view text)
{
    long long value = -1;
    // from_chars stops at the first character it cannot use, so end must reach the end of the
    // text: "12x" gives -1, not 12. A minus sign is parsed, hence the check for negative values.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return -1;
    return value;
}

bool IsHexDigits(std::string_view text, size_t count)
{
    if (text.size() != count)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Empty parts are kept, so field positions stay fixed: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part. The parts view the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

LinkCheckResult ReadEd2k(const CheckTarget& target, const CodePage& codePage)
{
    LinkCheckResult result;
    result.finalAddress = target.address;
    result.nameSource = NameSource::Server;
    // "ed2k://|file|NAME|SIZE|HASH|…|/": the fields between the bars.
    const std::vector<std::string_view> fields =
        Split(std::string_view(target.address).substr(7), '|');
    // The text after the prefix begins with a bar, so the field before it is empty and the name,
    // size and hash are fields 2, 3 and 4.
    if (fields.size() < 5 || !fields[0].empty() || fields[1] != "file")
        return result;
    result.name =
        BytesAsUtf8(PercentDecode(fields[2]), codePage, target.encoding == TextEncoding::CodePage);
    result.size = ByteCount(fields[3]);
    if (!result.name.empty() && result.size >= 0 && IsHexDigits(fields[4], 32))
        result.state = LinkState::Ok;
    return result;
}

LinkCheckResult ReadMagnet(const CheckTarget& target, const CodePage& codePage)
{
    LinkCheckResult result;
    result.finalAddress = target.address;
    result.nameSource = NameSource::Server;
    std::string_view query = std::string_view(target.address).substr(8); // after "magnet:?"
    query = query.substr(0, query.find('#'));
    bool exact = false;
    // Pairs are split before their values are decoded, so an escaped "&" (%26) stays inside its
    // value.
    for (std::string_view pair : Split(query, '&')) {
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        const std::string value = PercentDecode(pair.substr(equals + 1), true);
        // The first name that is not empty wins. Likewise a size that fails to parse stays
        // negative and leaves room for a later "xl".
        if (key == "dn" && result.name.empty())
            result.name = BytesAsUtf8(value, codePage, target.encoding == TextEncoding::CodePage);
        else if (key == "xl" && result.size < 0)
            result.size = ByteCount(value);
        else if (key == "xt" || key.starts_with("xt."))
            exact = exact || !value.empty();
    }
    if (exact)
        result.state = LinkState::Ok;
    return result;
}

} // namespace

std::optional<LinkCheckResult> ReadInlineLink(const CheckTarget& target, const CodePage& codePage)
{
    if (target.address.starts_with("ed2k://"))
        return ReadEd2k(target, codePage);
    if (target.address.starts_with("magnet:?"))
        return ReadMagnet(target, codePage);
    return std::nullopt;
}

} // namespace kolvenar
