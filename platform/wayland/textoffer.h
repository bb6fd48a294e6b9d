// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar::wayland {

/// Which of an offer's mime types the watcher asks for: the index of the best text
/// type, or nothing when the offer holds no text (a picture, a file list).
/// UTF-8 text ("text/plain;charset=utf-8", then X11's "UTF8_STRING") wins over plain
/// "text/plain", which wins over X11's Latin-1 "STRING".
std::optional<std::size_t> ChooseTextType(const std::vector<std::string>& types);

/// The text of `bytes` received as `type` (a type ChooseTextType takes). Bytes that are
/// not valid in the type's encoding become U+FFFD; nothing is dropped.
std::u16string DecodeOfferText(std::string_view type, std::string_view bytes);

} // namespace kolvenar::wayland
