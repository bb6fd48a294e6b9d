// SPDX-License-Identifier: MIT
#include "core/linkbatch.h"

#include "core/seentexts.h"
#include "text/translate.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

namespace kolvenar {

namespace {

/// The links of a batch, each once, found through an open-addressing index of their rows:
/// the rows' own texts are the keys, so a list of 100,000 links is not copied once more
/// to be kept free of duplicates.
class RowIndex {
public:
    // Keeps a reference to the rows, which must outlive the index and already hold each link that
    // was reported as new when the next one is inserted.
    explicit RowIndex(const BatchRows& rows) : m_rows(rows) {}

    /// True when no row before holds `text`; the next row is then taken to hold it.
    bool insert(std::u16string_view text)
    {
        // At most half the slots are filled, so a probe always meets an empty one and ends. With
        // 64 slots the 33rd link makes 66 > 64 and doubles the table.
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const std::uint32_t hash = SeenTexts::hashOf(text);
        // The slot count is a power of two, so the mask does the work of a modulo and wraps the
        // probe from the last slot to the first.
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.row == 0) {
                // The row is recorded before it exists: the caller has to append it before the
                // next insert, or linkOf would be asked for a row that is not there.
                slot = {static_cast<std::uint32_t>(m_rows.size() + 1), hash};
                ++m_count;
                return true;
            }
            // Comparing hashes first avoids most text comparisons; the text decides, since
            // different links can share a hash.
            if (slot.hash == hash && m_rows.linkOf(slot.row - 1) == text)
                return false;
        }
    }

private:
    struct Slot {
        std::uint32_t row = 0; // the row plus one; 0: empty
        std::uint32_t hash = 0;
    };

    // Slots are placed anew by their stored hashes, without reading the links. No texts are
    // compared because the old entries are already distinct.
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

    const BatchRows& m_rows;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

/// How many different links `text` holds, told apart by views into the text itself: a
/// list of 100,000 links is not copied to be counted. Only a link the scanner had to
/// rewrite ("&amp;" read as "&") is kept as a copy of its own.
size_t CountLinksInPlace(std::u16string_view text)
{
    std::vector<std::u16string_view> seen;
    // A deque leaves its elements in place when it grows at the end, so the views in `seen` stay
    // valid. A vector could move its strings and leave those views dangling.
    std::deque<std::u16string> rewritten;
    std::vector<std::uint32_t> slots(64); // index into `seen` plus one; 0: empty
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        // Growing before the lookup keeps the table at most half full, so both probe loops end.
        // Slots hold no hash here, so it is computed again from the text.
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
        // A view within the bounds of `text` lives as long as `text` does and is kept directly.
        // Any other is copied, so it does not depend on the scanner's memory.
        const bool inText = found->text.data() >= text.data() &&
                            found->text.data() + found->text.size() <= text.data() + text.size();
        seen.push_back(inText ? found->text
                              : std::u16string_view(rewritten.emplace_back(found->text)));
        slots[i] = static_cast<std::uint32_t>(seen.size());
    }
    return seen.size();
}

} // namespace

BatchRowView BatchRows::operator[](size_t row) const
{
    return {{linkOf(row), formatOf(row)}, addressOf(row)};
}

std::u16string_view BatchRows::viewOf(const Span& span) const
{
    return (span.inText ? m_text : std::u16string_view(m_own)).substr(span.start, span.length);
}

std::u16string_view BatchRows::linkOf(size_t row) const
{
    return viewOf(m_rows[row].link);
}

std::optional<LinkFormat> BatchRows::formatOf(size_t row) const
{
    // A negative value stands for no format, which saves the space of an optional in each row.
    const std::int8_t format = m_rows[row].format;
    return format < 0 ? std::nullopt : std::optional(static_cast<LinkFormat>(format));
}

std::u16string_view BatchRows::addressOf(size_t row) const
{
    return viewOf(m_rows[row].address);
}

// Only the rows move. Their spans are offsets into buffers that stay as they are, so the
// characters of dropped rows remain in m_own. Each index in `order` must be below the old row
// count.
void BatchRows::reorder(const std::vector<size_t>& order)
{
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (size_t old : order)
        rows.push_back(m_rows[old]);
    m_rows = std::move(rows);
}

// Offsets are stored instead of pointers, so a span stays right when m_own reallocates as it
// grows. Views already taken from m_own do not, and must be fetched again after a call that
// appends.
std::optional<BatchRows::Span> BatchRows::place(std::u16string_view piece)
{
    constexpr size_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (piece.empty())
        return Span{};
    if (piece.data() >= m_text.data() &&
        piece.data() + piece.size() <= m_text.data() + m_text.size()) {
        const auto start = static_cast<size_t>(piece.data() - m_text.data());
        // A piece too far into a huge text for 32-bit offsets falls through and is copied to
        // m_own, where its offset may still fit.
        if (start + piece.size() <= kMax)
            return Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(piece.size()),
                        true};
    }
    if (m_own.size() + piece.size() > kMax)
        return std::nullopt;
    const Span span{static_cast<std::uint32_t>(m_own.size()),
                    static_cast<std::uint32_t>(piece.size()), false};
    m_own += piece;
    return span;
}

BatchRows ResolveRows(std::u16string_view text, std::shared_ptr<const void> owner,
                      const CodePage& codePage)
{
    BatchRows rows;
    rows.m_owner = std::move(owner);
    rows.m_text = text;
    RowIndex seen(rows);
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        // From here the index counts on this link becoming the next row. Where that fails below,
        // the loop ends, so the index is not used again.
        if (!seen.insert(found->text))
            continue;
        const std::optional<BatchRows::Span> link = rows.place(found->text);
        if (!link)
            break; // beyond four thousand million characters: the rows so far
        // The row is added with an empty address first and completed below; if the address finds
        // no room, the whole row is taken back.
        rows.m_rows.push_back(
            {*link,
             {},
             static_cast<std::int8_t>(found->format ? static_cast<int>(*found->format) : -1)});
        const std::u16string address = RealAddressOf(found->text, found->format, codePage);
        // A real address stands for itself: its row views the link's own characters.
        std::optional<BatchRows::Span> addressSpan =
            address == found->text && link->inText ? link : rows.place(address);
        if (!addressSpan) {
            rows.m_rows.pop_back();
            break;
        }
        rows.m_rows.back().address = *addressSpan;
    }
    // Not shrunk to fit: the copy would raise the peak it is meant to lower.
    return rows;
}

std::vector<BatchEntry> ResolveLinks(std::u16string_view text, const CodePage& codePage)
{
    // No owner is needed: the rows are gone before this function returns, and the entries take
    // copies of everything they keep.
    const BatchRows rows = ResolveRows(text, nullptr, codePage);
    std::vector<BatchEntry> entries;
    entries.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
        entries.push_back({{std::u16string(rows.linkOf(row)), rows.formatOf(row)},
                           std::u16string(rows.addressOf(row))});
    return entries;
}

namespace {

// The accessor turns each element into its address, so the same loop works for any list of rows.
// The first appearance sets the order: A, B, A gives A, B.
template <typename Rows, typename AddressOf>
std::vector<std::u16string> AddressesOnce(const Rows& rows, AddressOf addressOf)
{
    // A page offers the same file as several links; it is fetched once.
    std::vector<std::u16string> addresses;
    SeenTexts seen;
    for (const auto& row : rows) {
        const std::u16string_view address = addressOf(row);
        if (!address.empty() && seen.insert(address))
            addresses.emplace_back(address);
    }
    return addresses;
}

} // namespace

std::vector<std::u16string> BatchAddresses(const BatchRows& rows)
{
    std::vector<size_t> all(rows.size());
    std::iota(all.begin(), all.end(), size_t{0});
    return BatchAddresses(rows, all);
}

// The indices in `chosen` must be valid rows, as they go to addressOf unchecked.
std::vector<std::u16string> BatchAddresses(const BatchRows& rows, const std::vector<size_t>& chosen)
{
    return AddressesOnce(chosen, [&](size_t row) { return rows.addressOf(row); });
}

std::vector<std::u16string> BatchLinks(const BatchRows& rows, std::optional<LinkFormat> format)
{
    std::vector<std::u16string> links;
    for (size_t row = 0; row < rows.size(); ++row) {
        // Two empty optionals compare equal, so passing no format selects exactly the rows without
        // one.
        if (rows.formatOf(row) == format)
            links.emplace_back(rows.linkOf(row));
    }
    return links;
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

// Scans only as far as the answer needs. A box with a format stops at its first matching link; the
// address box stops once it has seen two links and at least one of them is a plain address.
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
            // White space around the word is ignored in the test, but `text` is returned with it.
            // For a link L, "L&x=1" is passed on whole, while "L other" gives just L.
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
        // Copied, because the scanner moves on before the address is returned.
        if (!found->format && !firstAddress)
            firstAddress = std::u16string(found->text);
        // Both conditions matter: a formatted link followed by an address gives the address, but
        // two formatted links without one leave the text as it is.
        if (count >= 2 && firstAddress)
            return *firstAddress;
    }
    return std::u16string(text);
}

size_t LinkCountCache::count(std::u16string_view text)
{
    if (text.size() <= kKeptLength) {
        // m_longLength is 0 while m_text holds the last text. Without that test, an empty text
        // after a long one would match the emptied m_text and get the long text's count. On a new
        // cache an empty text matches at once and gives 0.
        if (m_longLength == 0 && text == m_text)
            return m_count;
        m_longLength = 0;
        m_text = text;
    } else {
        const size_t hash = std::hash<std::u16string_view>{}(text);
        if (text.size() == m_longLength && hash == m_longHash)
            return m_count;
        // Swapping with a temporary frees the old text's memory, which clear() would normally keep
        // as capacity.
        std::u16string().swap(m_text);
        m_longLength = text.size();
        m_longHash = hash;
    }
    m_count = CountLinksInPlace(text);
    return m_count;
}

// Index 0 is the clipboard and 1 to 5 are the boxes, so the index doubles as the box number in the
// result. Each place has its own cache; sharing one would make the texts push each other out and
// be counted again on each call.
BatchSource BatchWatch::update(std::u16string_view clipboard,
                               const std::array<std::u16string_view, 5>& boxes)
{
    std::array<size_t, 6> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::u16string_view text = i == 0 ? clipboard : boxes[i - 1];
        const size_t cap = i == 0 ? kMaxClipboardLength : kMaxCountedLength;
        // A text over its cap counts as 0 and leaves the cache untouched. The cap for boxes equals
        // kKeptLength, so only the clipboard can reach the cache's hash path.
        counts[i] = text.size() > cap ? 0 : m_counts[i].count(text);
    }
    // The first pass looks for a real batch, the second settles for a single link. With 1 link in
    // the clipboard and 3 in box 2, the first pass returns box 2 with 3; with nothing in the
    // boxes, the second returns the clipboard with 1.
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
    // to_string gives only ASCII digits here, so each char can be widened to UTF-16 by itself.
    for (char c : std::to_string(source.count))
        number.push_back(static_cast<char16_t>(c));
    return Fill(source.place == BatchSource::Place::Clipboard ? KTR(u"剪贴板中有 %1 个链接")
                                                              : KTR(u"地址栏中有 %1 个链接"),
                {number});
}

} // namespace kolvenar
