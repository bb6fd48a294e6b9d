// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class Dictionary;
class Collection;
class JsonArena;

/// One value of a JSON tree: empty, null, Boolean, 32-bit signed integer, double, text,
/// Dictionary or Collection.
///
/// A JsonValue is a small copyable handle. The texts and containers it refers to belong to the
/// JsonDocument that read them and stay valid as long as that document lives. Every accessor
/// works on every kind: asking for the wrong kind gives "nothing" (std::nullopt, nullptr or the
/// empty text), never a crash.
class JsonValue {
public:
    enum class Kind : std::uint8_t {
        Empty,
        Null,
        Boolean,
        Integer,
        Double,
        Text,
        Dictionary,
        Collection,
    };

    /// The empty value: what an absent key gives. Reads as the empty text, equals false.
    constexpr JsonValue() noexcept : m_integer(0) {}

    static JsonValue null() noexcept;
    static JsonValue boolean(bool value) noexcept;
    static JsonValue integer(std::int32_t value) noexcept;
    static JsonValue real(double value) noexcept;
    /// Refers to @p text; the caller keeps its characters alive.
    static JsonValue fromText(std::u16string_view text) noexcept;
    static JsonValue fromDictionary(const Dictionary& dictionary) noexcept;
    static JsonValue fromCollection(const Collection& collection) noexcept;

    Kind kind() const noexcept { return m_kind; }
    bool isEmpty() const noexcept { return m_kind == Kind::Empty; }
    bool isNull() const noexcept { return m_kind == Kind::Null; }
    bool isBoolean() const noexcept { return m_kind == Kind::Boolean; }
    bool isInteger() const noexcept { return m_kind == Kind::Integer; }
    bool isDouble() const noexcept { return m_kind == Kind::Double; }
    bool isText() const noexcept { return m_kind == Kind::Text; }
    bool isDictionary() const noexcept { return m_kind == Kind::Dictionary; }
    bool isCollection() const noexcept { return m_kind == Kind::Collection; }

    /// "value = False" as the program compares it: true for the empty value, Boolean false and a
    /// number equal to zero; false for every other value (null, texts and containers included).
    bool equalsFalse() const noexcept;

    /// The Boolean, or nothing for any other kind.
    std::optional<bool> toBoolean() const noexcept;
    /// The integer, or nothing for any other kind.
    std::optional<std::int32_t> toInteger() const noexcept;
    /// The number of an integer or double value, or nothing for any other kind.
    std::optional<double> toDouble() const noexcept;
    /// The characters of a text value; the empty text for every other kind (the empty value reads
    /// as the empty text; use isText() to tell a real empty string apart).
    std::u16string_view text() const noexcept;
    /// The container, or nullptr for any other kind.
    const Dictionary* dictionary() const noexcept;
    const Collection* collection() const noexcept;

private:
    Kind m_kind = Kind::Empty;
    std::uint32_t m_size = 0; // length of a text
    union {
        std::int32_t m_integer;
        double m_double;
        bool m_boolean;
        const char16_t* m_text;
        const Dictionary* m_dictionary;
        const Collection* m_collection;
    };
};

// The factories are inline: the reader makes a value for every member and item it reads.
inline JsonValue JsonValue::null() noexcept
{
    JsonValue value;
    value.m_kind = Kind::Null;
    return value;
}

inline JsonValue JsonValue::boolean(bool flag) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Boolean;
    value.m_boolean = flag;
    return value;
}

inline JsonValue JsonValue::integer(std::int32_t number) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Integer;
    value.m_integer = number;
    return value;
}

inline JsonValue JsonValue::real(double number) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Double;
    value.m_double = number;
    return value;
}

inline JsonValue JsonValue::fromText(std::u16string_view text) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Text;
    value.m_text = text.data();
    value.m_size = static_cast<std::uint32_t>(text.size());
    return value;
}

inline JsonValue JsonValue::fromDictionary(const Dictionary& dictionary) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Dictionary;
    value.m_dictionary = &dictionary;
    return value;
}

inline JsonValue JsonValue::fromCollection(const Collection& collection) noexcept
{
    JsonValue value;
    value.m_kind = Kind::Collection;
    value.m_collection = &collection;
    return value;
}

/// An ordered map from text keys to values: keys compare code unit by code unit (case matters,
/// the empty key is a key) and members keep the order in which they were read. A small object is
/// searched member by member; a larger one has an index under a keyed hash, which makes looking
/// up a key independent of the number of members.
class Dictionary {
public:
    class Member {
    public:
        std::u16string_view key() const noexcept { return {m_key, m_keySize}; }
        const JsonValue& value() const noexcept { return m_value; }

    private:
        friend class Dictionary;
        friend class JsonTreeBuilder;
        const char16_t* m_key;
        std::uint32_t m_keySize;
        std::uint32_t m_hash; // keyed hash of the key
        JsonValue m_value;
    };

    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    /// The member's value, or the empty value when @p key is absent.
    const JsonValue& Item(std::u16string_view key) const noexcept;
    /// The member's value, or nullptr when @p key is absent.
    const JsonValue* find(std::u16string_view key) const noexcept;
    bool contains(std::u16string_view key) const noexcept { return find(key) != nullptr; }

    std::size_t count() const noexcept { return m_count; }
    bool empty() const noexcept { return m_count == 0; }
    /// The index slots a lookup of every member visits: count() when no two members share a
    /// slot, about count() squared / 2 when all do. Shows how well the key hash spreads. A small
    /// object without an index gives the members those lookups compare, count() * (count() + 1)
    /// / 2.
    std::size_t lookupSteps() const noexcept;
    /// True when lookups go through the index, false when they search the members in turn.
    bool indexed() const noexcept { return m_index != nullptr; }
    /// The members in the order in which they were read.
    const Member* begin() const noexcept { return m_members; }
    const Member* end() const noexcept { return m_members + m_count; }

private:
    friend class JsonTreeBuilder;
    Dictionary() = default;

    // Objects of up to this many members are searched member by member, comparing the keys'
    // hashes, for duplicates while they are read as for lookups later: no index.
    static constexpr std::size_t kLinearLimit = 64;

    const Member* m_members = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_indexMask = 0;          // index size - 1 (a power of two)
    const std::uint32_t* m_index = nullptr; // member number + 1 per slot, 0 = free; or none
};

/// A list of values numbered from 1 in the order in which they were read.
class Collection {
public:
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    /// The item numbered @p index (1 to count()), or nullptr for any other index.
    const JsonValue* Item(std::int64_t index) const noexcept;

    std::size_t count() const noexcept { return m_count; }
    bool empty() const noexcept { return m_count == 0; }
    const JsonValue* begin() const noexcept { return m_items; }
    const JsonValue* end() const noexcept { return m_items + m_count; }

private:
    friend class JsonTreeBuilder;
    Collection() = default;

    const JsonValue* m_items = nullptr;
    std::uint32_t m_count = 0;
};

/// The tree of one read: the top container and, with it, everything below. Move-only; values,
/// texts and containers taken from it are valid while it lives.
class JsonDocument {
public:
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    /// The top container, a Dictionary or a Collection value.
    const JsonValue& root() const noexcept { return m_root; }
    /// The top container if it is an object (or an array), else nullptr.
    const Dictionary* dictionary() const noexcept { return m_root.dictionary(); }
    const Collection* collection() const noexcept { return m_root.collection(); }

private:
    friend class JsonTreeBuilder;
    JsonDocument(std::unique_ptr<JsonArena> arena, JsonValue root) noexcept;

    std::unique_ptr<JsonArena> m_arena;
    JsonValue m_root;
};

/// Reads @p text leniently. Gives the top-level Dictionary or Collection, or nothing when the
/// text does not begin (after filler and comments) with "{" or "["; the error text is then
/// "Invalid JSON" (a text of 2^32 code units or more is not read at all: none, and the error
/// text "Text too long to read"). Problems met on the way are collected in the error text
/// (JsonErrors); a non-empty error text means the read failed and the tree must not be used.
///
/// The error text is one store for the whole process, replaced by every ReadJson. ReadJson may
/// run on several threads at once: it empties the store when it starts, collects its messages
/// privately and publishes them whole when it ends, so JsonErrors never sees half a read; when
/// reads overlap, the one that ends last is the "latest read". Code that reads on several threads
/// should use ReadJsonWithErrors instead.
std::optional<JsonDocument> ReadJson(std::u16string_view text);

/// A copy of the error text of the latest ReadJson (empty before the first).
std::u16string JsonErrors();

struct JsonReadResult {
    std::optional<JsonDocument> document;
    std::u16string errors;
};

/// ReadJson without the shared error text: the same tree and the same messages, returned
/// together. Leaves the text of JsonErrors unchanged.
JsonReadResult ReadJsonWithErrors(std::u16string_view text);

} // namespace kolvenar
