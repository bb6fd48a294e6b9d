// SPDX-License-Identifier: MIT
#pragma once

#include "text/translate.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

/// The translations of one GNU gettext message catalogue (a .mo file, as msgfmt writes it),
/// read by the program itself so that a language works whatever locales the system has.
class Catalogue final : public TextLookup {
public:
    /// The catalogue in `bytes`, or nothing when they are not a whole, sound .mo file (a
    /// wrong magic number, a table or a string past the end, a string without its NUL).
    static std::optional<Catalogue> Read(std::string bytes);
    /// The catalogue in the file at `path`, or nothing when it is missing, unreadable,
    /// larger than kMaxBytes or not sound.
    static std::optional<Catalogue> Load(const std::filesystem::path& path);

    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    /// The translation of `msgid` (NUL-terminated, alive as long as this catalogue), or null
    /// when there is none or it is empty.
    const char* Find(std::string_view msgid) const override;
    /// How many messages it holds, the header entry not counted.
    std::size_t size() const;

private:
    explicit Catalogue(std::string bytes, bool swapped, std::uint32_t count,
                       std::uint32_t originals, std::uint32_t translations);

    std::uint32_t Word(std::size_t at) const;
    /// The string the table entry at `entry` points to, without its NUL.
    std::string_view String(std::uint32_t table, std::uint32_t index) const;

    std::string m_bytes;
    bool m_swapped = false;
    std::uint32_t m_count = 0;
    std::uint32_t m_originals = 0;
    std::uint32_t m_translations = 0;
};

} // namespace kolvenar
