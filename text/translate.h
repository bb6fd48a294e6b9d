// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Marks a text the user sees and translates it now. The text in the source is the
/// Simplified Chinese one, character for character: it is the catalogues' msgid, which
/// xgettext extracts (--keyword=KTR). Give it a narrow literal for a const char* or a u""
/// literal for a std::u16string.
#define KTR(text) ::kolvenar::Tr(text)
/// Marks a text for extraction only, for tables and constants: translate it where it is
/// shown, with Tr().
#define KTR_NOOP(text) text

namespace kolvenar {

/// Where Tr finds translations: one catalogue of the chosen language (platform/catalogue.h).
class TextLookup {
public:
    virtual ~TextLookup() = default;
    /// The translation of `msgid`, NUL-terminated and alive as long as this object, or null.
    virtual const char* Find(std::string_view msgid) const = 0;
};

/// Makes Tr read `lookup` (null: no translation, the msgids). It must outlive every text Tr
/// handed out from it; meant for the start of the program (platform/catalogues.h installs
/// the chosen language's catalogue and keeps it).
void InstallTextLookup(const TextLookup* lookup);

/// The current language's text for `msgid`: the msgid itself (the Simplified Chinese text)
/// when nothing is installed or the catalogue lacks it.
const char* Tr(const char* msgid);
/// Tr for a text held as a view (a table's entry); the msgid's own bytes when untranslated.
std::string_view Tr(std::string_view msgid);
/// Tr for the texts the program holds in UTF-16.
std::u16string Tr(std::u16string_view msgid);

/// `text` with %1 ... %9 replaced by `values` in turn, so that a sentence with numbers or
/// names stays one msgid whose parts a translator may move: Fill(KTR("第 %1 行"), {n}).
/// "%%" is a "%"; a %N with no value stays as it is.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);
std::u16string Fill(std::u16string_view text, std::initializer_list<std::u16string_view> values);

} // namespace kolvenar
