// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace kolvenar {

/// For tests: runs after the new file is written and synced, before it replaces the old.
using BeforeReplaceHook = std::function<void(const std::filesystem::path& temporaryFile)>;

/// Puts `bytes` at `path` atomically: a temporary file in the same folder, written with
/// `mode`, synced, renamed over `path`, then the folder synced. A reader or a crash sees the
/// old file or the new one whole. `owner` (root editing a user's file) keeps the file
/// theirs. False, with nothing changed and no temporary file left, when any step fails.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                           std::optional<std::pair<uid_t, gid_t>> owner = std::nullopt,
                           const BeforeReplaceHook& beforeReplace = {});

} // namespace kolvenar
