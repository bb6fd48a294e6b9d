// SPDX-License-Identifier: MIT
#include "json/json.h"
#include "json/jsonarena.h"
#include "text/keyedhash.h"

#include <utility>

namespace kolvenar {

// Reads parsed JSON back out: typed getters on a value, key lookup in a Dictionary, one-based
// access to a Collection, and the moves of the JsonDocument that holds the arena and the root. The
// getters test m_kind before touching the payload, so a wrong kind gives an empty or null result.
// Dictionary lookups go through find, which walks a hash index if there is one and scans the
// members otherwise. A missing key or an index out of range is reported by value; nothing here
// throws.
bool JsonValue::equalsFalse() const noexcept
{
    switch (m_kind) {
    case Kind::Empty:
        return true;
    case Kind::Boolean:
        return !m_boolean;
    case Kind::Integer:
        return m_integer == 0;
    case Kind::Double:
        return m_double == 0.0;
    default:
        return false;
    }
}

std::optional<bool> JsonValue::toBoolean() const noexcept
{
    if (m_kind != Kind::Boolean)
        return std::nullopt;
    return m_boolean;
}

std::optional<std::int32_t> JsonValue::toInteger() const noexcept
{
    if (m_kind != Kind::Integer)
        return std::nullopt;
    return m_integer;
}

// An Integer is accepted too and converted, whereas toInteger refuses a Double even when it is
// whole.
std::optional<double> JsonValue::toDouble() const noexcept
{
    if (m_kind == Kind::Double)
        return m_double;
    if (m_kind == Kind::Integer)
        return m_integer;
    return std::nullopt;
}

std::u16string_view JsonValue::text() const noexcept
{
    if (m_kind != Kind::Text)
        return {};
    return {m_text, m_size};
}

const Dictionary* JsonValue::dictionary() const noexcept
{
    return m_kind == Kind::Dictionary ? m_dictionary : nullptr;
}

const Collection* JsonValue::collection() const noexcept
{
    return m_kind == Kind::Collection ? m_collection : nullptr;
}

const JsonValue* Dictionary::find(std::u16string_view key) const noexcept
{
    const std::uint32_t hash = HashTextKey(key);
    // With no index the members are scanned in stored order; comparing hashes first spares most
    // key comparisons.
    if (m_index == nullptr) {
        for (const Member& member : *this) {
            if (member.m_hash == hash && member.key() == key)
                return &member.m_value;
        }
        return nullptr;
    }
    // Linear probing, wrapped by the mask: with mask 7, hash 15 tries slot 7, then 0, then 1. A
    // miss ends at a zero slot, so the index must keep at least one free or this loops forever.
    for (std::uint32_t slot = hash & m_indexMask;; slot = (slot + 1) & m_indexMask) {
        const std::uint32_t entry = m_index[slot];
        if (entry == 0)
            return nullptr;
        // Entries are one-based so that 0 can mark a free slot: entry 1 is m_members[0].
        const Member& member = m_members[entry - 1];
        if (member.m_hash == hash && member.key() == key)
            return &member.m_value;
    }
}

// Sums the steps to find each member once. Unindexed, the k-th member costs k: four members give 4
// * 5 / 2 = 10.
std::size_t Dictionary::lookupSteps() const noexcept
{
    // A member's lookup starts at its hash's slot and walks to where it is stored.
    if (m_index == nullptr)
        return std::size_t(m_count) * (m_count + 1) / 2;
    std::size_t steps = 0;
    for (std::uint32_t slot = 0; slot <= m_indexMask; ++slot) {
        const std::uint32_t entry = m_index[slot];
        // The masked difference survives wrapping: with mask 7, a home slot of 6 and a stored slot
        // of 1 give (1 - 6) & 7 = 3, plus one for the first look.
        if (entry != 0)
            steps += ((slot - m_members[entry - 1].m_hash) & m_indexMask) + 1;
    }
    return steps;
}

const JsonValue& Dictionary::Item(std::u16string_view key) const noexcept
{
    // Static, so the reference returned for a missing key outlives the call.
    static constexpr JsonValue kEmpty;
    const JsonValue* value = find(key);
    return value != nullptr ? *value : kEmpty;
}

const JsonValue* Collection::Item(std::int64_t index) const noexcept
{
    // Testing below 1 first keeps a negative index from becoming a huge unsigned one.
    if (index < 1 || static_cast<std::uint64_t>(index) > m_count)
        return nullptr;
    return &m_items[index - 1];
}

JsonDocument::JsonDocument(std::unique_ptr<JsonArena> arena, JsonValue root) noexcept
    : m_arena(std::move(arena)), m_root(root)
{
}

// The source's root is reset, so it does not keep a value whose arena has moved away.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : m_arena(std::move(other.m_arena)), m_root(std::exchange(other.m_root, JsonValue()))
{
}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept
{
    m_arena = std::move(other.m_arena);
    m_root = std::exchange(other.m_root, JsonValue());
    return *this;
}

JsonDocument::~JsonDocument() = default;

} // namespace kolvenar
