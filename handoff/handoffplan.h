// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcodecs.h"
#include "core/payloadtext.h"
#include "handoff/handofftarget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// What a hand-off button has to go on: its box, and what the desktop and the settings say.
struct HandOffRequest {
    /// The box's link format; nothing: `Text1`, the real-address box.
    std::optional<LinkFormat> boxFormat;
    /// The box's text as it stands.
    std::u16string_view boxText = {};
    /// What the desktop has registered for the scheme of a text.
    std::function<SchemeHandler(std::u16string_view text)> handlerFor = {};
    bool aria2Configured = false;
    const CodePage& codePage;
    /// The address the conversion cycle last wrote to `Text1`, and the encoding it was read
    /// in: that address goes on in those bytes.
    std::u16string_view text1Read = {};
    TextEncoding text1Encoding = TextEncoding::Utf8;
};

/// What the window does for a hand-off button.
struct HandOffPlan {
    enum class Action {
        Nothing,     // no visible effect, as when no download manager is installed
        Note,        // `note` in the title area, nothing handed on
        OpenHandler, // `text` to the program registered for its scheme
        SendToAria2, // `aria2Address` to aria2; empty: there is nothing to send, and it says so
    };
    Action action = Action::Nothing;
    std::u16string note;
    /// For OpenHandler. The window remembers it as handed off before it opens it: the
    /// handler may hand it straight back.
    std::u16string text;
    /// For SendToAria2: ASCII, the address percent-encoded in the bytes it was read in.
    std::string aria2Address;
};

/// The whole decision of a hand-off button. A box holding more than its link passes that
/// link only; a text of another scheme, or a link wrapping one, is refused with the note
/// "不是下载地址"; otherwise ChooseHandOffTarget picks the target. A handler is given a link
/// unchanged and a real address in the bytes its server named it in; aria2 the link's real
/// address (nothing when it has none) in the bytes the link carried it in.
HandOffPlan PlanHandOff(const HandOffRequest& request);

} // namespace kolvenar
