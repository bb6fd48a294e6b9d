// SPDX-License-Identifier: MIT
// The 115 answer from the bytes on the wire to what the window and the command line show: the
// first line is taken as the answer's Content-Type, the rest as its body. The outcome is
// consistent for every line, and what the command line prints of it is printable.
#include "cli/printabletext.h"
#include "platform/codepage.h"
#include "resolvers/answertext.h"
#include "resolvers/resolve115.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckPrintable(std::u16string_view text)
{
    const std::string shown = kolvenar::cli::Printable(text);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            __builtin_trap();
        if (byte == 0xC2 && i + 1 < shown.size() &&
            (static_cast<unsigned char>(shown[i + 1]) & 0xE0) == 0x80)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kolvenar;
    static const CodePage codePage("CP936");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string_view contentType =
        lineEnd == std::string_view::npos ? std::string_view() : input.substr(0, lineEnd);
    const std::string_view body =
        lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);
    const std::u16string answer = DecodeAnswerText(contentType, body, codePage);

    for (const Line115 line : {Line115::Telecom, Line115::Unicom, Line115::Backup}) {
        const Resolution115 outcome = Resolve115Answer(answer, line);
        // A refusal or a parse error fills no box; a filled board always names its address.
        if (outcome.message && outcome.resultBoxes)
            __builtin_trap();
        if (outcome.resultBoxes.has_value() != outcome.text1.has_value())
            __builtin_trap();
        if (outcome.resultBoxes && *outcome.text1 != (*outcome.resultBoxes)[2 + int(line)])
            __builtin_trap();
        // Only a refusal leaves Label1 alone.
        if (!outcome.label1 && !(outcome.message && outcome.message->title == u"Kolvenar错误"))
            __builtin_trap();
        if (outcome.message)
            CheckPrintable(outcome.message->text);
        if (outcome.resultBoxes) {
            for (const std::u16string& box : *outcome.resultBoxes)
                CheckPrintable(box);
        }
    }
    return 0;
}
