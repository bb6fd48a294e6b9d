// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkfinder.h"

#include <array>
#include <cstdint>
#include <memory>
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

/// One row of a batch as views into its rows' buffers: valid while the rows are.
struct BatchRowView {
    struct {
        std::u16string_view text;
        std::optional<LinkFormat> format; // nothing: a real address
    } link;
    std::u16string_view address; // empty: the link cannot be decoded
};

/// The rows of a batch without an allocation of their own: each row's link and address
/// are spans into the batch's text (kept alive through its owner) or into one buffer of
/// the decoded addresses, so 100,000 links cost a few words each, not two strings.
class BatchRows {
public:
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    BatchRowView operator[](size_t row) const;
    BatchRowView back() const { return (*this)[m_rows.size() - 1]; }

    std::u16string_view linkOf(size_t row) const;
    std::optional<LinkFormat> formatOf(size_t row) const;
    std::u16string_view addressOf(size_t row) const;

    /// The rows in `order` (old rows, in their new places; a row left out is dropped).
    void reorder(const std::vector<size_t>& order);

private:
    friend BatchRows ResolveRows(std::u16string_view, std::shared_ptr<const void>, const CodePage&);

    struct Span {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        bool inText = false; // else in m_own
    };
    struct Row {
        Span link;
        Span address;
        std::int8_t format = -1; // -1: a real address
    };

    std::u16string_view viewOf(const Span& span) const;
    /// Where `piece` stands: in the text when it lies there, else appended to m_own.
    /// Nothing when the buffer's offsets would run out.
    std::optional<Span> place(std::u16string_view piece);

    std::shared_ptr<const void> m_owner; // holds the memory m_text lies in
    std::u16string_view m_text;
    std::u16string m_own; // decoded addresses, and links the scanner had to rewrite
    std::vector<Row> m_rows;
};

/// The rows of `text` as ResolveLinks finds them. `owner` holds the memory `text` lies in
/// for as long as the rows live (nothing: `text` outlives them).
BatchRows ResolveRows(std::u16string_view text, std::shared_ptr<const void> owner,
                      const CodePage& codePage);

/// The real addresses of rows, each once, in order; rows that cannot be decoded give
/// none. `chosen`: only those rows, in that order.
std::vector<std::u16string> BatchAddresses(const BatchRows& rows);
std::vector<std::u16string> BatchAddresses(const BatchRows& rows,
                                           const std::vector<size_t>& chosen);
/// The links of one format (nothing: the plain addresses), in order.
std::vector<std::u16string> BatchLinks(const BatchRows& rows, std::optional<LinkFormat> format);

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
/// more than that one link, otherwise the text unchanged. A link box holding one word
/// that begins with its link is that link (with any site parameters after its "&"); a
/// decoded address may hold spaces, so a box with a single address is never cut.
std::u16string HandOffText(std::optional<LinkFormat> boxFormat, std::u16string_view text);

/// The number of links of a text that changes seldom, counted again only when it changed.
/// A text up to kKeptLength is kept to tell; a longer one (a batch of 100,000 links) only
/// by its length and hash, so the clipboard's text is not held twice.
class LinkCountCache {
public:
    static constexpr size_t kKeptLength = size_t{1} << 20;

    size_t count(std::u16string_view text);

private:
    std::u16string m_text;
    size_t m_longLength = 0; // a text longer than kKeptLength: its length and hash
    size_t m_longHash = 0;
    size_t m_count = 0;
};

/// Where the window offers a batch, and how many links it holds.
struct BatchSource {
    enum class Place { None, Clipboard, Box } place = Place::None;
    int box = 0; // 1...5 for a box
    size_t count = 0;

    bool operator==(const BatchSource&) const = default;
};

/// Follows the clipboard and the five address boxes from tick to tick. A text is counted
/// again only when it changed, and a text longer than its cap is not counted, so a tick
/// never scans more than that.
class BatchWatch {
public:
    /// A box's text (the cycle's cap: a box holds links, not lists of them).
    static constexpr size_t kMaxCountedLength = size_t{1} << 20;
    /// The clipboard's text: a page's list of 100,000 links and more is a batch, while the
    /// single-link cycle keeps its own cap.
    static constexpr size_t kMaxClipboardLength = size_t{16} << 20;

    /// `clipboard` is empty when the clipboard is not watched. The source is the first of
    /// the clipboard, Text1...Text5 that holds two links or more, else the first that holds
    /// one.
    BatchSource update(std::u16string_view clipboard,
                       const std::array<std::u16string_view, 5>& boxes);

    /// The text the note's words stand for: "剪贴板中有 N 个链接", "地址栏中有 N 个链接";
    /// empty for fewer than two links.
    static std::u16string NoteText(const BatchSource& source);

private:
    std::array<LinkCountCache, 6> m_counts;
};

} // namespace kolvenar
