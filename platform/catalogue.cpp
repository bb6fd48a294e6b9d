// SPDX-License-Identifier: MIT
#include "platform/catalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kolvenar {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;

std::uint32_t ReadWord(const std::string& bytes, std::size_t at, bool swapped)
{
    unsigned char b[4];
    std::memcpy(b, bytes.data() + at, 4);
    std::uint32_t little = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
    std::uint32_t big = b[3] | (b[2] << 8) | (b[1] << 16) | (std::uint32_t{b[0]} << 24);
    // The file is in the byte order of the machine that wrote it; the magic number tells
    // which. Read as little-endian first, "swapped" means it is big-endian.
    return swapped ? big : little;
}

/// Whether the table of `count` (length, offset) pairs at `table` and every string it points
/// to, with the NUL after it, lie inside `size` bytes.
bool TableFits(const std::string& bytes, bool swapped, std::uint32_t table, std::uint32_t count)
{
    const std::uint64_t end = std::uint64_t{table} + std::uint64_t{count} * 8;
    if (table % 4 != 0 || end > bytes.size())
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t length = ReadWord(bytes, table + i * 8, swapped);
        const std::uint64_t offset = ReadWord(bytes, table + i * 8 + 4, swapped);
        if (offset + length >= bytes.size() || bytes[offset + length] != '\0')
            return false;
    }
    return true;
}

} // namespace

Catalogue::Catalogue(std::string bytes, bool swapped, std::uint32_t count, std::uint32_t originals,
                     std::uint32_t translations)
    : m_bytes(std::move(bytes)), m_swapped(swapped), m_count(count), m_originals(originals),
      m_translations(translations)
{
}

std::optional<Catalogue> Catalogue::Read(std::string bytes)
{
    if (bytes.size() < kHeaderBytes)
        return std::nullopt;
    const std::uint32_t magic = ReadWord(bytes, 0, false);
    if (magic != kMagic && magic != kSwappedMagic)
        return std::nullopt;
    const bool swapped = magic == kSwappedMagic;
    // Major revision 0 and 1 share this layout; a later one may not.
    if ((ReadWord(bytes, 4, swapped) >> 16) > 1)
        return std::nullopt;
    const std::uint32_t count = ReadWord(bytes, 8, swapped);
    const std::uint32_t originals = ReadWord(bytes, 12, swapped);
    const std::uint32_t translations = ReadWord(bytes, 16, swapped);
    if (!TableFits(bytes, swapped, originals, count) ||
        !TableFits(bytes, swapped, translations, count))
        return std::nullopt;
    return Catalogue(std::move(bytes), swapped, count, originals, translations);
}

std::optional<Catalogue> Catalogue::Load(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > kMaxBytes)
            return std::nullopt;
    }
    if (file.bad())
        return std::nullopt;
    return Read(std::move(bytes));
}

std::uint32_t Catalogue::Word(std::size_t at) const
{
    return ReadWord(m_bytes, at, m_swapped);
}

std::string_view Catalogue::String(std::uint32_t table, std::uint32_t index) const
{
    const std::size_t entry = std::size_t{table} + std::size_t{index} * 8;
    return std::string_view(m_bytes).substr(Word(entry + 4), Word(entry));
}

const char* Catalogue::Find(std::string_view msgid) const
{
    // msgfmt sorts the originals by their bytes. A plural entry holds "one\0many": it is
    // found by its first form. A file that is not sorted only misses entries.
    if (msgid.empty())
        return nullptr; // the header entry, not a message
    std::uint32_t low = 0;
    std::uint32_t high = m_count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        std::string_view original = String(m_originals, middle);
        original = original.substr(0, original.find('\0'));
        const int order = original.compare(msgid);
        if (order == 0) {
            const std::string_view translation = String(m_translations, middle);
            return translation.empty() ? nullptr : translation.data();
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

std::size_t Catalogue::size() const
{
    if (m_count > 0 && String(m_originals, 0).empty())
        return m_count - 1;
    return m_count;
}

} // namespace kolvenar
