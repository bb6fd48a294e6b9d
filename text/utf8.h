// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kolvenar {

/// Appends UTF-8 `bytes` to `text` as UTF-16. Invalid sequences (overlong forms,
/// surrogates, truncated or stray bytes) become U+FFFD, one per bad byte.
/// Returns false when there was any.
bool AppendUtf8(std::string_view bytes, std::u16string& text);

/// AppendUtf8 of strictly valid UTF-8 only: returns false, leaving `text` as it was, at
/// the first invalid sequence.
bool AppendValidUtf8(std::string_view bytes, std::u16string& text);

/// Whether AppendValidUtf8 would take `bytes`.
bool IsValidUtf8(std::string_view bytes);

/// What stands for a lone surrogate, which has no UTF-8 form.
enum class LoneSurrogate { Replacement, QuestionMark };

/// Appends UTF-16 `text` to `bytes` as UTF-8; a lone surrogate becomes U+FFFD (or "?").
void AppendUtf16(std::u16string_view text, std::string& bytes,
                 LoneSurrogate lone = LoneSurrogate::Replacement);

} // namespace kolvenar
