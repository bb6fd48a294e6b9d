// SPDX-License-Identifier: MIT
#include "handoff/handoffscheme.h"

#include "core/linkcodecs.h"
#include "platform/desktop/urischeme.h"

#include <optional>
#include <string>

namespace kolvenar {

namespace {

// Decides which texts a hand-off may pass on, going by the scheme UriScheme finds. Plain download
// schemes pass as they are; the four link schemes are mapped to a LinkFormat so that
// RefusesHandOff can decode the link and check the scheme of the address inside. Schemes are
// compared exactly, so callers give them in lower case.
bool IsDownloadScheme(std::string_view scheme)
{
    for (std::string_view known : {"http", "https", "ftp", "ed2k", "magnet"})
        if (scheme == known)
            return true;
    return false;
}

std::optional<LinkFormat> LinkFormatOf(std::string_view scheme)
{
    if (scheme == "thunder")
        return LinkFormat::Thunder;
    if (scheme == "flashget")
        return LinkFormat::FlashGet;
    if (scheme == "qqdl")
        return LinkFormat::QQ;
    if (scheme == "fs2you")
        return LinkFormat::RayFile;
    return std::nullopt;
}

} // namespace

bool IsHandOffScheme(std::string_view scheme)
{
    return IsDownloadScheme(scheme) || LinkFormatOf(scheme).has_value();
}

bool RefusesHandOff(std::u16string_view text, const CodePage& codePage)
{
    const std::u16string_view trimmed = TrimWhiteSpace(text);
    const std::string scheme = UriScheme(trimmed);
    if (scheme.empty())
        return false;
    const std::optional<LinkFormat> format = LinkFormatOf(scheme);
    if (!format)
        return !IsDownloadScheme(scheme);
    // The decoder knows its prefixes in their usual case only; a download manager reads
    // the scheme in any case.
    std::u16string link(scheme.begin(), scheme.end());
    link += trimmed.substr(scheme.size());
    const std::u16string address = DecodeLink(*format, link, codePage);
    const std::string carried = UriScheme(TrimWhiteSpace(address));
    // A link inside a link is refused too, since only plain download schemes count here; an
    // address naming no scheme is not.
    return !carried.empty() && !IsDownloadScheme(carried);
}

} // namespace kolvenar
