// SPDX-License-Identifier: MIT
#include "resolvers/resolve115.h"

#include "platform/settings.h"
#include "text/translate.h"
#include "json/json.h"

#include <charconv>

namespace kolvenar {
namespace {

// Turns each char into one UTF-16 unit, which is right for ASCII only; a host name in any other
// encoding would come out garbled.
std::u16string widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string shareLinkPrefix(const std::string& host)
{
    return u"http://" + widen(host) + u"/file/";
}

// Makes one pass from left to right and does not look again at what it has joined: taking "ab" out
// of "aabb" leaves "ab". The comparison is exact, including case.
void removeAll(std::u16string& text, const std::u16string& what)
{
    // An empty search text is found at every position and moves `from` by nothing, so the loop
    // below would never end.
    if (what.empty())
        return;
    std::u16string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        from = at + what.size();
    }
    out.append(text, from, std::u16string::npos);
    text = std::move(out);
}

// Only U+0020 counts as a space here; tabs and line breaks stay.
void trimSpaces(std::u16string& text)
{
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) {
        text.clear();
        return;
    }
    // A character other than a space exists at this point, so the backward search always finds
    // one. For "  ab " it runs from 2 to 3, a length of 2.
    text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string textOf(const JsonValue* value)
{
    if (!value || !value->isText())
        return {};
    return std::u16string(value->text());
}

// The reason of a refusal: a text as it is, a number (some services answer with an error
// code) in decimal, anything else as nothing.
std::u16string reasonOf(const JsonValue* value)
{
    if (!value)
        return {};
    // Room enough for any 32-bit integer (11 characters at most) and for the shortest form of any
    // double.
    char digits[32];
    std::to_chars_result written{digits, std::errc()};
    if (const std::optional<std::int32_t> integer = value->toInteger())
        written = std::to_chars(digits, digits + sizeof digits, *integer);
    else if (const std::optional<double> real = value->toDouble())
        written = std::to_chars(digits, digits + sizeof digits, *real);
    else
        return textOf(value);
    if (written.ec != std::errc())
        return {};
    return std::u16string(digits, written.ptr);
}

// Gives the empty text for a missing list, a missing entry or an entry that is no object, so a
// short list just leaves its boxes empty.
std::u16string urlOfEntry(const Collection* list, int index)
{
    if (!list)
        return {};
    const JsonValue* entry = list->Item(index);
    if (!entry || !entry->dictionary())
        return {};
    return textOf(entry->dictionary()->find(u"Url"));
}

} // namespace

std::u16string Line115Label(Line115 line)
{
    switch (line) {
    case Line115::Unicom:
        return KTR(u"联通地址:");
    case Line115::Backup:
        return KTR(u"备份地址:");
    case Line115::Telecom:
        break;
    }
    return KTR(u"电信地址:");
}

// The prefixes are removed wherever they stand, not only in front. Removing the second one can lay
// bare spaces that the first trim could not reach, as in a link with a space behind "/file/",
// hence the second trim.
std::u16string ExtractPickCode(std::u16string_view text6, const Settings& settings)
{
    std::u16string code(text6);
    removeAll(code, shareLinkPrefix(settings.share115Host));
    trimSpaces(code);
    removeAll(code, shareLinkPrefix(settings.share115AltHost));
    trimSpaces(code);
    return code;
}

Resolution115 Resolve115Answer(std::u16string_view answer, Line115 line)
{
    Resolution115 outcome;
    JsonReadResult read = ReadJsonWithErrors(answer);
    if (read.document) {
        if (!read.errors.empty()) {
            outcome.message =
                Message{read.errors, KTR(u"Kolvenar解析出错"), MessageIcon::Information};
        } else {
            // A top-level list has no members: its "State" is missing, which reads as a refusal.
            const Dictionary* answerObject = read.document->dictionary();
            const JsonValue state = answerObject ? answerObject->Item(u"State") : JsonValue{};
            if (state.equalsFalse()) {
                const JsonValue* reason = answerObject ? answerObject->find(u"Message") : nullptr;
                outcome.message = Message{KTR(u"出错信息：") + reasonOf(reason),
                                          KTR(u"Kolvenar错误"), MessageIcon::Information};
                return outcome; // a refusal leaves Label1 as it is
            }
            const JsonValue* urls = answerObject->find(u"DownloadUrl");
            const Collection* list = urls ? urls->collection() : nullptr;
            std::array<std::u16string, 5> boxes{
                textOf(answerObject->find(u"FileName")),
                textOf(answerObject->find(u"Sha1")),
                urlOfEntry(list, 1),
                urlOfEntry(list, 2),
                urlOfEntry(list, 3),
            };
            outcome.text1 = boxes[2 + static_cast<int>(line)];
            outcome.resultBoxes = std::move(boxes);
        }
    }
    outcome.label1 = Line115Label(line);
    return outcome;
}

} // namespace kolvenar
