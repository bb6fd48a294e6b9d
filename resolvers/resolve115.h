// SPDX-License-Identifier: MIT
#pragma once

#include "platform/messagebox.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

struct Settings;

/// The mirror line of a 115 button: Command6, Command7, Command115.
enum class Line115 { Telecom, Unicom, Backup };

/// The pressed button's label text for `Label1`: "电信地址:", "联通地址:", "备份地址:".
std::u16string Line115Label(Line115 line);

/// The pick code in `Text6`: every occurrence of the share-link prefix removed, trimmed,
/// every occurrence of the alternate prefix removed, trimmed again.
std::u16string ExtractPickCode(std::u16string_view text6, const Settings& settings);

/// What the 115 answer does to the window, applied in this order: the message (if
/// any), the five result boxes `Text115(0)`...`Text115(4)`, `Text1`, `Label1`.
/// Absent members leave their target unchanged.
struct Resolution115 {
    std::optional<Message> message;
    std::optional<std::array<std::u16string, 5>> resultBoxes;
    std::optional<std::u16string> text1;
    std::optional<std::u16string> label1;

    bool operator==(const Resolution115&) const = default;
};

/// Reads the answer text (as put into `Texthtm`) and decides the outcome for the line
/// of the pressed button. A top-level list, a missing or short "DownloadUrl", nulls
/// and members of unexpected types never fail: what is there is filled, the rest
/// left empty.
Resolution115 Resolve115Answer(std::u16string_view answer, Line115 line);

} // namespace kolvenar
