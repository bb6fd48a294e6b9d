// SPDX-License-Identifier: MIT
#include "core/linkbatch.h"

#include "core/seentexts.h"
#include "text/translate.h"

#include <algorithm>
#include <string>

namespace kolvenar {

std::vector<BatchEntry> ResolveLinks(std::u16string_view text, const CodePage& codePage)
{
    std::vector<BatchEntry> entries;
    for (FoundLink& link : FindLinks(text)) {
        std::u16string address = RealAddressOf(link.text, link.format, codePage);
        entries.push_back({std::move(link), std::move(address)});
    }
    return entries;
}

std::vector<std::u16string> BatchAddresses(const std::vector<BatchEntry>& entries)
{
    // A page offers the same file as several links; it is fetched once.
    std::vector<std::u16string> addresses;
    SeenTexts seen;
    for (const BatchEntry& entry : entries) {
        if (!entry.address.empty() && seen.insert(entry.address))
            addresses.push_back(entry.address);
    }
    return addresses;
}

std::vector<std::u16string> BatchLinks(const std::vector<BatchEntry>& entries,
                                       std::optional<LinkFormat> format)
{
    std::vector<std::u16string> links;
    for (const BatchEntry& entry : entries) {
        if (entry.link.format == format)
            links.push_back(entry.link.text);
    }
    return links;
}

std::u16string JoinLines(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (const std::u16string& line : lines) {
        if (!text.empty())
            text.push_back(u'\n');
        text += line;
    }
    return text;
}

std::u16string HandOffText(std::optional<LinkFormat> boxFormat, std::u16string_view text)
{
    LinkScanner scanner(text);
    if (boxFormat) {
        while (std::optional<FoundLinkView> found = scanner.next()) {
            if (found->format != boxFormat)
                continue;
            // One word that begins with the link is the link as the user has it, site
            // parameters after its "&" included.
            const std::u16string_view word = TrimWhiteSpace(text);
            const bool alone = word.starts_with(found->text) &&
                               std::none_of(word.begin(), word.end(), IsLinkWhiteSpace);
            return std::u16string(alone ? text : found->text);
        }
        return std::u16string(text);
    }
    std::optional<std::u16string> firstAddress;
    int count = 0;
    while (std::optional<FoundLinkView> found = scanner.next()) {
        ++count;
        if (!found->format && !firstAddress)
            firstAddress = std::u16string(found->text);
        if (count >= 2 && firstAddress)
            return *firstAddress;
    }
    return std::u16string(text);
}

size_t LinkCountCache::count(std::u16string_view text)
{
    if (text != m_text) {
        m_text = text;
        m_count = CountLinks(text);
    }
    return m_count;
}

BatchSource BatchWatch::update(std::u16string_view clipboard,
                               const std::array<std::u16string_view, 5>& boxes)
{
    std::array<size_t, 6> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::u16string_view text = i == 0 ? clipboard : boxes[i - 1];
        counts[i] = text.size() > kMaxCountedLength ? 0 : m_counts[i].count(text);
    }
    for (size_t least : {size_t{2}, size_t{1}}) {
        for (size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] < least)
                continue;
            if (i == 0)
                return {BatchSource::Place::Clipboard, 0, counts[i]};
            return {BatchSource::Place::Box, static_cast<int>(i), counts[i]};
        }
    }
    return {};
}

std::u16string BatchWatch::NoteText(const BatchSource& source)
{
    if (source.count < 2)
        return {};
    std::u16string number;
    for (char c : std::to_string(source.count))
        number.push_back(static_cast<char16_t>(c));
    return Fill(source.place == BatchSource::Place::Clipboard ? KTR(u"剪贴板中有 %1 个链接")
                                                              : KTR(u"地址栏中有 %1 个链接"),
                {number});
}

} // namespace kolvenar
