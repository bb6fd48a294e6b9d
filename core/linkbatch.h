// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkfinder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// One link of a batch with the real address it stands for.
struct BatchEntry {
    FoundLink link;
    std::u16string address; // empty: the link cannot be decoded
};

/// Every link and address of `text`, each once, in order, with its real address.
std::vector<BatchEntry> ResolveLinks(std::u16string_view text, const CodePage& codePage);

/// The real addresses of a batch, each once, in order; links that cannot be decoded
/// give none.
std::vector<std::u16string> BatchAddresses(const std::vector<BatchEntry>& entries);

/// The links of one format (nothing: the plain addresses), in order.
std::vector<std::u16string> BatchLinks(const std::vector<BatchEntry>& entries,
                                       std::optional<LinkFormat> format);

/// The lines joined by "\n", without a line break after the last one.
std::u16string JoinLines(const std::vector<std::u16string>& lines);

/// What a hand-off button passes on for a box holding `text`: the box's first link of
/// `boxFormat` (nothing: the real-address box and its first address) when the box holds
/// more than that one link, otherwise the text unchanged. A decoded address may hold
/// spaces, so a box with a single address is never cut.
std::u16string HandOffText(std::optional<LinkFormat> boxFormat, std::u16string_view text);

/// The number of links of a text that changes seldom, counted again only when it changed.
class LinkCountCache {
public:
    size_t count(std::u16string_view text);

private:
    std::u16string m_text;
    size_t m_count = 0;
};

} // namespace kolvenar
