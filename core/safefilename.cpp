// SPDX-License-Identifier: MIT
#include "core/safefilename.h"

#include "text/asciitext.h"
#include "text/utf8sequence.h"

namespace kolvenar {

namespace {

// An extension this long or shorter survives a cut: "….zip" still opens as a zip.
constexpr std::size_t kMaxKeptExtension = 16;

bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

/// The first `limit` bytes of `name` or fewer, ending at a character boundary.
std::string_view CutAtCharacter(std::string_view name, std::size_t limit)
{
    if (name.size() <= limit)
        return name;
    std::size_t end = limit;
    // Back over continuation bytes to the start of the character cut through.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

/// `name` (clean UTF-8) cut to the bound, its extension kept where it is short.
std::string Bounded(const std::string& name)
{
    if (name.size() <= kMaxFileNameBytes)
        return name;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtension) {
        const std::string_view extension = std::string_view(name).substr(dot);
        return std::string(CutAtCharacter(name, kMaxFileNameBytes - extension.size())) +
               std::string(extension);
    }
    return std::string(CutAtCharacter(name, kMaxFileNameBytes));
}

} // namespace

std::optional<std::string> SafeFileName(std::string_view name, NameSource source)
{
    std::string clean;
    clean.reserve(name.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            if (b == '/' || b == '\\')
                clean.push_back('_');
            else if (!IsControl(b))
                clean.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const Utf8Sequence sequence = ReadUtf8Sequence(bytes + i, name.size() - i);
        if (sequence.length == 0) {
            clean += "\xEF\xBF\xBD"; // U+FFFD
            ++i;
            continue;
        }
        if (!IsControl(sequence.value))
            clean.append(name.substr(i, sequence.length));
        i += sequence.length;
    }
    if (clean.empty() || clean == "." || clean == "..")
        return std::nullopt;
    if (source == NameSource::Address && IsAscii(std::string_view(clean)))
        return std::nullopt;
    return Bounded(clean);
}

} // namespace kolvenar
