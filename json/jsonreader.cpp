// SPDX-License-Identifier: MIT
#include "json/cstringbuilder.h"
#include "json/json.h"
#include "json/jsonarena.h"
#include "json/jsonerrortext.h"
#include "text/keyedhash.h"
#include "json/jsonmessages.h"
#include "json/jsonnumber.h"
#include "text/simd/unitscan.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kolvenar {

namespace msg = jsonmessages;

/// The reading steps over one text. Positions are 0-based here; messages show them 1-based.
class JsonTreeBuilder {
public:
    JsonTreeBuilder(std::u16string_view text, JsonArena& arena, JsonErrorText& errors)
        : m_text(text.data()), m_size(text.size()), m_arena(arena), m_errors(errors),
          m_hashKey(ProcessTextHashKey())
    {
    }

    /// ReadJson: the top container, or nothing.
    std::optional<JsonValue> readTop();

    static JsonDocument document(std::unique_ptr<JsonArena> arena, JsonValue root)
    {
        return JsonDocument(std::move(arena), root);
    }

private:
    // How a value ended. The raised failures end the container reading the value; Stopped
    // ends the whole read.
    enum class Outcome : std::uint8_t { Ok, InvalidNumber, NumberOutOfRange, Stopped };

    // Deep enough for any real answer, shallow enough for a small thread stack even with the
    // sanitizers' larger frames.
    static constexpr unsigned kMaxDepth = 512;
    static constexpr std::size_t kQuoteLength = 20;
    // The units that SkipFiller looks past or that may open a comment.
    static constexpr std::uint64_t kFillerMask = (1ull << '\t') | (1ull << '\n') | (1ull << '\r') |
                                                 (1ull << ' ') | (1ull << '(') | (1ull << ')') |
                                                 (1ull << '*') | (1ull << '/');

    struct Key {
        std::u16string_view text;
        bool inArena;
    };

    bool at(char16_t c) const noexcept { return m_pos < m_size && m_text[m_pos] == c; }
    std::u16string_view rest() const noexcept
    {
        return m_pos < m_size ? std::u16string_view(m_text + m_pos, m_size - m_pos)
                              : std::u16string_view();
    }
    std::u16string_view next20() const noexcept { return rest().substr(0, kQuoteLength); }
    std::u16string position() const { return JsonDecimal(m_pos + 1); }
    // A copy in the arena of a piece of the text being read.
    const char16_t* copyPiece(std::u16string_view piece)
    {
        return m_arena.copyTextFrom(piece, std::size_t(m_text + m_size - piece.data()));
    }

    static bool mayBeFiller(char16_t c) noexcept { return c < 64 && ((kFillerMask >> c) & 1) != 0; }
    // Most calls find nothing to skip, or one space between a colon and its value; they cost a
    // test or two here.
    void SkipFiller() noexcept
    {
        if (m_pos >= m_size || !mayBeFiller(m_text[m_pos]))
            return;
        if (m_text[m_pos] == u' ' && m_pos + 1 < m_size && !mayBeFiller(m_text[m_pos + 1])) {
            ++m_pos;
            return;
        }
        skipFillerRun();
    }
    void skipFillerRun() noexcept;
    void skipFillerWithComments() noexcept;
    // The steps that read a value give it back in registers; a raised failure or a stop is left
    // in m_raised for the container that reads the value.
    [[gnu::always_inline]] JsonValue ReadValue(unsigned depth);
    JsonValue ReadObject(unsigned depth);
    JsonValue ReadArray(unsigned depth);
    [[gnu::always_inline]] Key ReadKey();
    Key readKeyCharacters();
    JsonValue ReadString();
    JsonValue ReadNumber();
    JsonValue ReadBoolean();
    JsonValue ReadNull();

    JsonValue stopTooDeep();
    // Steps 1 to 3 of every pass over an object or array: the filler, then either the closing
    // bracket (true: the container ends behind it) or an optional comma and more filler.
    bool closesOrSkipsComma(char16_t closing) noexcept
    {
        skipLineBreakAndIndentation();
        SkipFiller();
        if (at(closing)) {
            ++m_pos;
            return true;
        }
        if (at(u',')) {
            ++m_pos;
            skipLineBreakAndIndentation();
            SkipFiller();
        }
        return false;
    }
    // Pretty-printed text has a line end and indentation behind every comma; they need no call.
    void skipLineBreakAndIndentation() noexcept
    {
        if (m_pos < m_size && m_text[m_pos] == u'\n')
            m_pos = textscan::SkipSpaces(m_text, m_pos + 1, m_size);
    }
    static std::u16string_view describe(Outcome raised) noexcept
    {
        return raised == Outcome::InvalidNumber ? msg::kInvalidNumber : msg::kNumberOutOfRange;
    }
    // The message of a raised failure: its description, ": " and the key or text it quotes.
    void addFailure(std::u16string_view description, std::u16string_view quoted)
    {
        m_errors.add({description, msg::kFailureSeparator, quoted, msg::kLineEnd});
    }
    [[gnu::always_inline]] bool isDuplicate(std::size_t base, std::u16string_view key,
                                            unsigned depth, std::uint32_t& hash);
    bool isIndexedDuplicate(std::size_t base, std::u16string_view key, unsigned depth,
                            std::uint32_t hash);
    JsonValue finishDictionary(std::size_t base, unsigned depth);
    JsonValue finishCollection(std::size_t base);

    const char16_t* m_text;
    std::size_t m_size;
    std::size_t m_pos = 0;
    // How the latest value ended: Ok, a raised failure (until its container has handled it) or
    // Stopped (for the rest of the read).
    Outcome m_raised = Outcome::Ok;
    JsonArena& m_arena;
    JsonErrorText& m_errors;
    const TextHashKey& m_hashKey;

    // Members and items of the containers being read, innermost on top; a container moves its
    // own into the arena in one piece when it ends.
    std::vector<Dictionary::Member> m_members;
    // The members' key hashes side by side, compared four at a time while an object is small.
    std::vector<std::uint32_t> m_hashes;
    std::vector<JsonValue> m_items;
    // Per depth: slots of a large object being read (member number + 1, 0 = free).
    std::vector<std::vector<std::uint32_t>> m_openIndexes;
    cStringBuilder m_string;
    std::u16string m_keyScratch;
    std::string m_numberScratch;
};

namespace {

inline int hexDigit(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Copies the members or items of a container into the arena. Most containers hold a few, which
// a call to memcpy would cost more than copying them one by one.
template <typename T> void copyInto(T* to, const T* from, std::size_t count) noexcept
{
    if (count > 4) {
        std::memcpy(static_cast<void*>(to), from, count * sizeof(T));
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(to + i), from + i, sizeof(T));
}

inline bool startsWith(const char16_t* text, std::size_t size, std::u16string_view word) noexcept
{
    // Unit by unit: with the word known where this is inlined, a few comparisons, not a call.
    if (size < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (text[i] != word[i])
            return false;
    }
    return true;
}

} // namespace

void JsonTreeBuilder::skipFillerRun() noexcept
{
    // Blanks and parentheses leave the comment flags as they start (all false), so runs of them
    // need no state; a "/" or "*" switches to the full rules. Pretty-printed text is a line end
    // and then indentation, a run of spaces passed eight at a time.
    std::size_t pos = m_pos;
    while (pos < m_size) {
        const char16_t c = m_text[pos];
        if (c == u' ' || c == u'\n')
            pos = textscan::SkipSpaces(m_text, pos + 1, m_size);
        else if (c == u'\r' || c == u'\t' || c == u'(' || c == u')')
            ++pos;
        else
            break;
    }
    m_pos = pos;
    if (m_pos < m_size && (m_text[m_pos] == u'/' || m_text[m_pos] == u'*'))
        skipFillerWithComments();
}

void JsonTreeBuilder::skipFillerWithComments() noexcept
{
    bool slashSeen = false;
    bool inComment = false;
    bool inBlockComment = false;
    for (; m_pos < m_size; ++m_pos) {
        switch (m_text[m_pos]) {
        case u'\r':
        case u'\n':
            if (!inBlockComment) {
                slashSeen = false;
                inComment = false;
            }
            break;
        case u'\t':
        case u' ':
        case u'(':
        case u')':
            break;
        case u'/':
            if (!inBlockComment) {
                inComment = slashSeen;
                slashSeen = !slashSeen;
            } else if (slashSeen) {
                slashSeen = inComment = inBlockComment = false;
            }
            break;
        case u'*':
            if (slashSeen) {
                slashSeen = false;
                inComment = inBlockComment = true;
            } else {
                slashSeen = true;
            }
            break;
        default:
            if (!inComment)
                return;
            break;
        }
    }
}

std::optional<JsonValue> JsonTreeBuilder::readTop()
{
    m_pos = 0;
    SkipFiller();
    JsonValue top;
    if (at(u'{'))
        top = ReadObject(1);
    else if (at(u'['))
        top = ReadArray(1);
    else {
        m_errors.set(msg::kInvalidJson);
        return std::nullopt;
    }
    return top;
}

JsonValue JsonTreeBuilder::stopTooDeep()
{
    m_errors.add({msg::kNestingTooDeep, position(), msg::kAtSeparator, next20(), msg::kLineEnd});
    m_raised = Outcome::Stopped;
    return JsonValue();
}

inline JsonValue JsonTreeBuilder::ReadValue(unsigned depth)
{
    SkipFiller();
    // Every step below starts with SkipFiller too; it would stop at once where this one stopped.
    if (m_pos >= m_size)
        return ReadNumber();
    switch (m_text[m_pos]) {
    case u'{':
        return depth >= kMaxDepth ? stopTooDeep() : ReadObject(depth + 1);
    case u'[':
        return depth >= kMaxDepth ? stopTooDeep() : ReadArray(depth + 1);
    case u'"':
    case u'\'':
        return ReadString();
    case u't':
    case u'f':
        return ReadBoolean();
    case u'n':
        return ReadNull();
    default:
        return ReadNumber();
    }
}

JsonValue JsonTreeBuilder::ReadObject(unsigned depth)
{
    const std::size_t base = m_members.size();
    ++m_pos; // the "{"
    while (!closesOrSkipsComma(u'}')) {
        const Key key = ReadKey();
        const JsonValue member = ReadValue(depth);
        if (m_raised != Outcome::Ok) [[unlikely]] {
            if (m_raised != Outcome::Stopped) {
                addFailure(describe(m_raised), key.text);
                m_raised = Outcome::Ok;
            }
            break;
        }
        std::uint32_t hash;
        if (isDuplicate(base, key.text, depth, hash)) {
            addFailure(msg::kDuplicateKey, key.text);
            break;
        }
        m_hashes.push_back(hash);
        Dictionary::Member& added = m_members.emplace_back();
        added.m_key = key.inArena ? key.text.data() : copyPiece(key.text);
        added.m_keySize = static_cast<std::uint32_t>(key.text.size());
        added.m_hash = hash;
        added.m_value = member;
    }
    return finishDictionary(base, depth);
}

// Also gives the key's hash, to store with it.
inline bool JsonTreeBuilder::isDuplicate(std::size_t base, std::u16string_view key, unsigned depth,
                                         std::uint32_t& hash)
{
    hash = HashTextKey(key, m_hashKey);
    const std::size_t count = m_members.size() - base;
    if (count < Dictionary::kLinearLimit) {
        const std::size_t end = m_hashes.size();
        for (std::size_t i = textscan::FindEqual32(m_hashes.data(), base, end, hash); i < end;
             i = textscan::FindEqual32(m_hashes.data(), i + 1, end, hash)) {
            if (m_members[i].key() == key)
                return true;
        }
        return false;
    }
    return isIndexedDuplicate(base, key, depth, hash);
}

bool JsonTreeBuilder::isIndexedDuplicate(std::size_t base, std::u16string_view key, unsigned depth,
                                         std::uint32_t hash)
{
    const std::size_t count = m_members.size() - base;
    if (m_openIndexes.size() <= depth)
        m_openIndexes.resize(depth + 1);
    std::vector<std::uint32_t>& slots = m_openIndexes[depth];
    auto insert = [&](std::uint32_t number) {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = m_members[base + number].m_hash & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = number + 1;
    };
    // The slots are built when the object grows past the linear limit, and grown to keep at most
    // half of them in use; every member but the one being checked is in them.
    if (count == Dictionary::kLinearLimit || count * 2 > slots.size()) {
        slots.assign(std::bit_ceil(count * 4), 0);
        for (std::uint32_t number = 0; number < count; ++number)
            insert(number);
    }
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const Dictionary::Member& member = m_members[base + slots[slot] - 1];
        if (member.m_hash == hash && member.key() == key)
            return true;
    }
    // Not a duplicate: the caller adds it as member number count.
    std::size_t slot = hash & mask;
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(count + 1);
    return false;
}

JsonValue JsonTreeBuilder::finishDictionary(std::size_t base, unsigned depth)
{
    const std::size_t count = m_members.size() - base;
    auto* dictionary = new (m_arena.allocate(sizeof(Dictionary), alignof(Dictionary))) Dictionary;
    if (count == 0)
        return JsonValue::fromDictionary(*dictionary);
    auto* members = m_arena.allocateArray<Dictionary::Member>(count);
    copyInto(members, m_members.data() + base, count);
    dictionary->m_members = members;
    dictionary->m_count = static_cast<std::uint32_t>(count);
    m_members.resize(base);
    m_hashes.resize(base);
    // An object that has outgrown the linear search gets an index.
    const bool hashed = depth < m_openIndexes.size() && !m_openIndexes[depth].empty();
    if (hashed) {
        m_openIndexes[depth].clear();
        const std::size_t slots = std::bit_ceil(count * 2);
        auto* index = m_arena.allocateArray<std::uint32_t>(slots);
        std::memset(index, 0, slots * sizeof(std::uint32_t));
        const std::size_t mask = slots - 1;
        for (std::size_t number = 0; number < count; ++number) {
            std::size_t slot = members[number].m_hash & mask;
            while (index[slot] != 0)
                slot = (slot + 1) & mask;
            index[slot] = static_cast<std::uint32_t>(number + 1);
        }
        dictionary->m_indexMask = static_cast<std::uint32_t>(mask);
        dictionary->m_index = index;
    }
    return JsonValue::fromDictionary(*dictionary);
}

JsonValue JsonTreeBuilder::ReadArray(unsigned depth)
{
    const std::size_t base = m_items.size();
    ++m_pos; // the "["
    while (!closesOrSkipsComma(u']')) {
        const std::size_t itemStart = m_pos;
        const JsonValue item = ReadValue(depth);
        if (m_raised != Outcome::Ok) [[unlikely]] {
            if (m_raised != Outcome::Stopped) {
                addFailure(describe(m_raised), next20());
                m_raised = Outcome::Ok;
            }
            break;
        }
        // An item that read nothing would be read again at the same place on every pass: the
        // text ended, or a Boolean or null was not one. The array ends here, without that item.
        if (m_pos == itemStart) {
            m_errors.add(
                {msg::kArrayNotClosed, position(), msg::kAtSeparator, next20(), msg::kLineEnd});
            break;
        }
        m_items.push_back(item);
    }
    return finishCollection(base);
}

JsonValue JsonTreeBuilder::finishCollection(std::size_t base)
{
    const std::size_t count = m_items.size() - base;
    auto* collection = new (m_arena.allocate(sizeof(Collection), alignof(Collection))) Collection;
    if (count != 0) {
        auto* items = m_arena.allocateArray<JsonValue>(count);
        copyInto(items, m_items.data() + base, count);
        collection->m_items = items;
        collection->m_count = static_cast<std::uint32_t>(count);
        m_items.resize(base);
    }
    return JsonValue::fromCollection(*collection);
}

inline JsonTreeBuilder::Key JsonTreeBuilder::ReadKey()
{
    // The common key: quoted, nothing inside that the rules drop or treat apart, then ":".
    if (m_pos < m_size && (m_text[m_pos] == u'"' || m_text[m_pos] == u'\'')) {
        const char16_t quote = m_text[m_pos];
        const std::size_t end = textscan::FindKeyStop(m_text, m_pos + 1, m_size);
        if (end < m_size && m_text[end] == quote) {
            const std::u16string_view key(m_text + m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            if (at(u':')) {
                ++m_pos;
                return {key, false};
            }
            SkipFiller();
            if (at(u':'))
                ++m_pos;
            else
                m_errors.add({msg::kInvalidKey, position(), msg::kAtSeparator, key, msg::kLineEnd});
            return {key, false};
        }
    }
    return readKeyCharacters();
}

JsonTreeBuilder::Key JsonTreeBuilder::readKeyCharacters()
{
    m_keyScratch.clear();
    bool inDoubleQuotes = false;
    bool inSingleQuotes = false;
    auto done = [&] { return Key{{m_arena.copyText(m_keyScratch), m_keyScratch.size()}, true}; };
    while (m_pos < m_size) {
        const char16_t c = m_text[m_pos];
        switch (c) {
        case u'"':
        case u'\'': {
            bool& flag = c == u'"' ? inDoubleQuotes : inSingleQuotes;
            flag = !flag;
            ++m_pos;
            if (!flag) {
                SkipFiller();
                if (!at(u':')) {
                    m_errors.add({msg::kInvalidKey, position(), msg::kAtSeparator, m_keyScratch,
                                  msg::kLineEnd});
                    return done();
                }
            }
            break;
        }
        case u':':
            ++m_pos;
            if (!inDoubleQuotes && !inSingleQuotes)
                return done();
            m_keyScratch.push_back(c);
            break;
        case u'\r':
        case u'\n':
        case u'\t':
        case u' ':
            ++m_pos;
            break;
        default:
            m_keyScratch.push_back(c);
            ++m_pos;
            break;
        }
    }
    return done();
}

JsonValue JsonTreeBuilder::ReadString()
{
    const char16_t quote = m_text[m_pos];
    ++m_pos;
    // Most strings hold no escape: they are copied straight from the text.
    const std::size_t stop = textscan::FindStringStop(m_text, m_pos, m_size, quote);
    if (stop < m_size && m_text[stop] == quote) {
        const std::u16string_view text(m_text + m_pos, stop - m_pos);
        m_pos = stop + 1;
        return JsonValue::fromText({copyPiece(text), text.size()});
    }
    m_string.clear();
    while (m_pos < m_size) {
        const std::size_t end = textscan::FindStringStop(m_text, m_pos, m_size, quote);
        m_string.Append(std::u16string_view(m_text + m_pos, end - m_pos));
        m_pos = end;
        if (m_pos >= m_size)
            break;
        if (m_text[m_pos] == quote) {
            ++m_pos;
            break;
        }
        ++m_pos; // the backslash
        if (m_pos >= m_size)
            break;
        const char16_t escaped = m_text[m_pos];
        switch (escaped) {
        case u'"':
        case u'\\':
        case u'/':
        case u'\'':
            m_string.Append(escaped);
            ++m_pos;
            break;
        case u'b':
            m_string.Append(u'\b');
            ++m_pos;
            break;
        case u'f':
            m_string.Append(u'\f');
            ++m_pos;
            break;
        case u'n':
            m_string.Append(u'\n');
            ++m_pos;
            break;
        case u'r':
            m_string.Append(u'\r');
            ++m_pos;
            break;
        case u't':
            m_string.Append(u'\t');
            ++m_pos;
            break;
        case u'u': {
            ++m_pos;
            unsigned unit = 0;
            for (std::size_t i = 0; i < 4 && m_pos + i < m_size; ++i) {
                const int digit = hexDigit(m_text[m_pos + i]);
                if (digit < 0)
                    break;
                unit = unit * 16 + static_cast<unsigned>(digit);
            }
            m_string.Append(static_cast<char16_t>(unit));
            // Four characters go, whatever was read.
            m_pos += 4;
            break;
        }
        default:
            // The backslash is dropped and the character read as an ordinary one.
            break;
        }
    }
    const std::u16string_view text = m_string.view();
    return JsonValue::fromText({m_arena.copyText(text), text.size()});
}

JsonValue JsonTreeBuilder::ReadNumber()
{
    jsonnumber::PlainNumber plain{};
    const std::size_t plainEnd = jsonnumber::ReadPlain(m_text, m_pos, m_size, plain);
    if (plainEnd != m_pos) {
        m_pos = plainEnd;
        return plain.value();
    }
    JsonValue value;
    std::size_t end = m_pos;
    bool isDouble = false;
    while (end < m_size && jsonnumber::IsRunCharacter(m_text[end])) {
        const char16_t c = m_text[end];
        isDouble |= c == u'.' || c == u'e' || c == u'E';
        ++end;
    }
    const std::size_t start = m_pos;
    m_pos = end;
    if (end >= m_size) {
        // The text ends inside the run: nothing is converted.
        return JsonValue();
    }
    const std::size_t size = end - start;
    char small[64];
    char* run = small;
    if (size > sizeof(small)) {
        m_numberScratch.resize(size);
        run = m_numberScratch.data();
    }
    for (std::size_t i = 0; i < size; ++i)
        run[i] = static_cast<char>(m_text[start + i]);
    switch (jsonnumber::ConvertRun(std::string_view(run, size), isDouble, value)) {
    case jsonnumber::Conversion::Ok:
        return value;
    case jsonnumber::Conversion::Invalid:
        m_raised = Outcome::InvalidNumber;
        break;
    case jsonnumber::Conversion::OutOfRange:
        m_raised = Outcome::NumberOutOfRange;
        break;
    }
    return JsonValue();
}

JsonValue JsonTreeBuilder::ReadBoolean()
{
    const char16_t* here = m_text + m_pos;
    const std::size_t left = m_size - m_pos;
    if (startsWith(here, left, u"true")) {
        m_pos += 4;
        return JsonValue::boolean(true);
    }
    if (startsWith(here, left, u"false")) {
        m_pos += 5;
        return JsonValue::boolean(false);
    }
    m_errors.add({msg::kInvalidBoolean, position(), msg::kAtSeparator, rest(), msg::kLineEnd});
    return JsonValue::boolean(false);
}

JsonValue JsonTreeBuilder::ReadNull()
{
    if (startsWith(m_text + m_pos, m_size - m_pos, u"null")) {
        m_pos += 4;
        return JsonValue::null();
    }
    m_errors.add({msg::kInvalidNull, position(), msg::kAtSeparator, rest(), msg::kLineEnd});
    return JsonValue();
}

JsonReadResult ReadJsonWithErrors(std::u16string_view text)
{
    JsonReadResult result;
    // Lengths and counts in the tree are 32-bit; no text near that size is ever an answer.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        result.errors = msg::kTextTooLong;
        return result;
    }
    auto arena = std::make_unique<JsonArena>();
    JsonErrorText errors;
    JsonTreeBuilder builder(text, *arena, errors);
    std::optional<JsonValue> top = builder.readTop();
    if (top)
        result.document.emplace(JsonTreeBuilder::document(std::move(arena), *top));
    result.errors = errors.take();
    return result;
}

} // namespace kolvenar
