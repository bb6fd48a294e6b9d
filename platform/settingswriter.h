// SPDX-License-Identifier: MIT
#pragma once

#include "platform/atomicfile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// One key of the settings file set to a value ("aria2Rpc", "http://127.0.0.1:6800/jsonrpc").
struct SettingChange {
    std::string key;
    std::string value;
};

enum class SettingsWriteStatus {
    Written,       // the file now holds the changes
    InvalidChange, // a key or value that the file cannot hold (a line break, a "=" in a key)
    Unreadable,    // the file exists but could not be read: nothing written
    Unparseable,   // the file holds lines that are not key=value, comments or sections
    WriteFailed,   // the folder could not take the new file: the old one is as it was
};

struct SettingsWriteResult {
    SettingsWriteStatus status = SettingsWriteStatus::WriteFailed;
    /// Chinese, for the settings window: what went wrong and with which file (UTF-8).
    /// Empty when written. Never holds a value.
    std::string message;

    bool written() const { return status == SettingsWriteStatus::Written; }
};

/// The text of a settings file with `changes` applied: the last line of each key is
/// rewritten with the new value in place (its indentation, spelling, the blanks around "="
/// and its line ending kept); a key the text lacks is added at the end of the [General]
/// section (or the end of the text). Every other byte stays as it was. Refused
/// (Unparseable, InvalidChange) rather than guessed: a NUL byte, a line that is neither
/// blank, a comment, a [section] nor key=value, a text over kMaxSettingsBytes.
struct SettingsEdit {
    SettingsWriteStatus status = SettingsWriteStatus::Written;
    std::string text;
    std::size_t badLine = 0; // Unparseable: the first such line (1-based)
};
SettingsEdit EditSettingsText(std::string_view text, const std::vector<SettingChange>& changes);

/// Whether a settings text sets a secret (aria2Secret, checksumToken, httpCredential) to
/// something: such a file is kept readable by its owner alone.
bool SettingsTextHoldsSecret(std::string_view text);

/// Applies `changes` to the settings file at `path` (SettingsPath() for the program's own)
/// and replaces it atomically: a temporary file in the same folder, written, synced, then
/// renamed over the old one, so a reader or a crash sees the old file or the new one whole,
/// and of two writers at once the last one wins whole. Mode 0600 when the new text holds a
/// secret, else the old file's mode (0600 for a new file). A symbolic link
/// is followed: its target is replaced. A missing file (and folder) is created; a file
/// that cannot be read or parsed is left alone and nothing is written.
SettingsWriteResult WriteSettings(const std::filesystem::path& path,
                                  const std::vector<SettingChange>& changes,
                                  const BeforeReplaceHook& beforeReplace = {});

} // namespace kolvenar
