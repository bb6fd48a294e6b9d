// SPDX-License-Identifier: MIT
#include "text/translate.h"

#include "text/utf8.h"

#include <atomic>

namespace kolvenar {

namespace {

// Translates texts through one process-wide lookup and fills numbered placeholders.
// InstallTextLookup publishes the pointer; the Tr overloads read it through Find and fall back to
// the msgid, while Fill never touches it. The pointer is borrowed: nothing here deletes it.
std::atomic<const TextLookup*> g_lookup{nullptr};

const char* Find(std::string_view msgid)
{
    // Pairs with the release store in InstallTextLookup, so a thread that sees the pointer also
    // sees the object built before it.
    const TextLookup* lookup = g_lookup.load(std::memory_order_acquire);
    return lookup != nullptr ? lookup->Find(msgid) : nullptr;
}

template <typename Char>
std::basic_string<Char> FillIn(std::basic_string_view<Char> text,
                               std::initializer_list<std::basic_string_view<Char>> values)
{
    std::basic_string<Char> filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Char('%') && i + 1 < text.size()) {
            const Char next = text[i + 1];
            if (next == Char('%')) {
                filled += Char('%');
                ++i;
                continue;
            }
            // One digit only: "%12" is %1 followed by "2". With two values, "%3" gives index 2 and
            // stays as text.
            if (next >= Char('1') && next <= Char('9') &&
                static_cast<std::size_t>(next - Char('1')) < values.size()) {
                // Inserted values are not scanned again, so a "%1" inside one stays literal.
                filled += values.begin()[next - Char('1')];
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}

} // namespace

void InstallTextLookup(const TextLookup* lookup)
{
    g_lookup.store(lookup, std::memory_order_release);
}

const char* Tr(const char* msgid)
{
    if (msgid == nullptr)
        return "";
    const char* translation = Find(msgid);
    return translation != nullptr ? translation : msgid;
}

std::string_view Tr(std::string_view msgid)
{
    const char* translation = Find(msgid);
    // Either way the view borrows: from the lookup's string or the caller's bytes.
    return translation != nullptr ? std::string_view(translation) : msgid;
}

std::u16string Tr(std::u16string_view msgid)
{
    if (g_lookup.load(std::memory_order_acquire) == nullptr)
        return std::u16string(msgid);
    std::string bytes;
    AppendUtf16(msgid, bytes);
    const char* translation = Find(bytes);
    if (translation == nullptr)
        return std::u16string(msgid);
    std::u16string text;
    // Malformed bytes become U+FFFD here, so the result needs no check.
    AppendUtf8(translation, text);
    return text;
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    return FillIn(text, values);
}

std::u16string Fill(std::u16string_view text, std::initializer_list<std::u16string_view> values)
{
    return FillIn(text, values);
}

} // namespace kolvenar
