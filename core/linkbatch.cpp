// SPDX-License-Identifier: MIT
#include "core/linkbatch.h"

#include "core/seentexts.h"
#include "text/translate.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace kolvenar {

namespace {

/// The links of a batch, each once, found through an open-addressing index of their rows:
/// the rows' own texts are the keys, so a list of 100,000 links is not copied once more
/// to be kept free of duplicates.
class RowIndex {
public:
    explicit RowIndex(const std::vector<BatchEntry>& rows) : m_rows(rows) {}

    /// True when no row before holds `text`; the next row is then taken to hold it.
    bool insert(std::u16string_view text)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const std::uint32_t hash = SeenTexts::hashOf(text);
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.row == 0) {
                slot = {static_cast<std::uint32_t>(m_rows.size() + 1), hash};
                ++m_count;
                return true;
            }
            if (slot.hash == hash && m_rows[slot.row - 1].link.text == text)
                return false;
        }
    }

private:
    struct Slot {
        std::uint32_t row = 0; // the row plus one; 0: empty
        std::uint32_t hash = 0;
    };

    void grow()
    {
        std::vector<Slot> old =
            std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(64, m_slots.size() * 2)));
        for (const Slot& slot : old) {
            if (slot.row == 0)
                continue;
            size_t at = slot.hash & (m_slots.size() - 1);
            while (m_slots[at].row != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    const std::vector<BatchEntry>& m_rows;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

/// How many different links `text` holds, told apart by views into the text itself: a
/// list of 100,000 links is not copied to be counted. Only a link the scanner had to
/// rewrite ("&amp;" read as "&") is kept as a copy of its own.
size_t CountLinksInPlace(std::u16string_view text)
{
    std::vector<std::u16string_view> seen;
    std::deque<std::u16string> rewritten;
    std::vector<std::uint32_t> slots(64); // index into `seen` plus one; 0: empty
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        if ((seen.size() + 1) * 2 > slots.size()) {
            std::vector<std::uint32_t> grown(slots.size() * 2);
            for (std::uint32_t at : slots) {
                if (at == 0)
                    continue;
                size_t i = SeenTexts::hashOf(seen[at - 1]) & (grown.size() - 1);
                while (grown[i] != 0)
                    i = (i + 1) & (grown.size() - 1);
                grown[i] = at;
            }
            slots = std::move(grown);
        }
        size_t i = SeenTexts::hashOf(found->text) & (slots.size() - 1);
        while (slots[i] != 0 && seen[slots[i] - 1] != found->text)
            i = (i + 1) & (slots.size() - 1);
        if (slots[i] != 0)
            continue;
        const bool inText = found->text.data() >= text.data() &&
                            found->text.data() + found->text.size() <= text.data() + text.size();
        seen.push_back(inText ? found->text
                              : std::u16string_view(rewritten.emplace_back(found->text)));
        slots[i] = static_cast<std::uint32_t>(seen.size());
    }
    return seen.size();
}

} // namespace

std::vector<BatchEntry> ResolveLinks(std::u16string_view text, const CodePage& codePage)
{
    std::vector<BatchEntry> entries;
    RowIndex seen(entries);
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        if (!seen.insert(found->text))
            continue;
        std::u16string address = RealAddressOf(found->text, found->format, codePage);
        entries.push_back({{std::u16string(found->text), found->format}, std::move(address)});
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
    if (text.size() <= kKeptLength) {
        if (m_longLength == 0 && text == m_text)
            return m_count;
        m_longLength = 0;
        m_text = text;
    } else {
        const size_t hash = std::hash<std::u16string_view>{}(text);
        if (text.size() == m_longLength && hash == m_longHash)
            return m_count;
        std::u16string().swap(m_text);
        m_longLength = text.size();
        m_longHash = hash;
    }
    m_count = CountLinksInPlace(text);
    return m_count;
}

BatchSource BatchWatch::update(std::u16string_view clipboard,
                               const std::array<std::u16string_view, 5>& boxes)
{
    std::array<size_t, 6> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::u16string_view text = i == 0 ? clipboard : boxes[i - 1];
        const size_t cap = i == 0 ? kMaxClipboardLength : kMaxCountedLength;
        counts[i] = text.size() > cap ? 0 : m_counts[i].count(text);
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
