// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace kolvenar::cli {

/// `input` with the scheme of a link (thunder, flashget, qqdl or fs2you) in lower case, as
/// the codecs read it, when the link writes it in another case ("THUNDER://", as extract
/// finds it in pages); otherwise `input` itself. The copy, when one is needed, is made in
/// `scratch`. The window's own rules (convert shows what the window shows) do not use this.
inline std::string_view LowerCaseLinkScheme(std::string_view input, std::string& scratch)
{
    static constexpr std::array<std::string_view, 4> kSchemes = {"thunder://", "flashget://",
                                                                 "qqdl://", "fs2you://"};
    const size_t start = std::min(input.find_first_not_of(" \t"), input.size());
    for (std::string_view scheme : kSchemes) {
        const std::string_view head = input.substr(start, scheme.size());
        if (head.size() != scheme.size() || head == scheme)
            continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size() && same; ++i) {
            const char c = head[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == scheme[i];
        }
        if (!same)
            continue;
        scratch.assign(input);
        scratch.replace(start, scheme.size(), scheme);
        return scratch;
    }
    return input;
}

} // namespace kolvenar::cli
