// SPDX-License-Identifier: MIT
#include "platform/wayland/textoffer.h"

#include "text/utf8.h"

#include <array>

namespace kolvenar::wayland {

namespace {

enum class Encoding { Utf8, Latin1 };

struct TextType {
    std::string_view name; // lower case, no blanks
    Encoding encoding;
};

// Best first. "text/plain" carries no charset, but every Wayland toolkit writes UTF-8.
constexpr std::array kTextTypes{
    TextType{"text/plain;charset=utf-8", Encoding::Utf8},
    TextType{"utf8_string", Encoding::Utf8},
    TextType{"text/plain", Encoding::Utf8},
    TextType{"string", Encoding::Latin1},
};

/// Mime types compare without case and without blanks ("text/plain; charset=UTF-8").
std::string Normalised(std::string_view type)
{
    std::string out;
    out.reserve(type.size());
    for (const char c : type) {
        if (c == ' ' || c == '\t')
            continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // A quoted charset value means the same as the bare one.
    if (out == "text/plain;charset=\"utf-8\"")
        return "text/plain;charset=utf-8";
    return out;
}

const TextType* Find(std::string_view type)
{
    const std::string key = Normalised(type);
    for (const TextType& t : kTextTypes) {
        if (key == t.name)
            return &t;
    }
    return nullptr;
}

} // namespace

std::optional<std::size_t> ChooseTextType(const std::vector<std::string>& types)
{
    std::optional<std::size_t> best;
    const TextType* bestType = nullptr;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TextType* t = Find(types[i]);
        if (t && (!bestType || t < bestType)) {
            best = i;
            bestType = t;
        }
    }
    return best;
}

std::u16string DecodeOfferText(std::string_view type, std::string_view bytes)
{
    std::u16string text;
    const TextType* t = Find(type);
    if (t && t->encoding == Encoding::Latin1) {
        text.reserve(bytes.size());
        for (const char c : bytes)
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        return text;
    }
    text.reserve(bytes.size());
    AppendUtf8(bytes, text);
    return text;
}

} // namespace kolvenar::wayland
