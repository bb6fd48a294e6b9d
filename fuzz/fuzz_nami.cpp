// SPDX-License-Identifier: MIT
// The Nami extraction and URL canonicalisation on arbitrary pages: the first line is
// taken as the answer's Content-Type, the rest as its body.
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/net/urlcanonicalize.h"
#include "resolvers/namiextract.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Looks for a '%' with two hex digits after it, in either case: "a%4F" matches at index 1, "%4"
// and "%zz" do not. Testing i + 2 against the size keeps both look-aheads inside the view, and
// inputs under three bytes never enter the loop.
bool holdsEscape(std::string_view bytes)
{
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] == '%' && hex(bytes[i + 1]) && hex(bytes[i + 2]))
            return true;
    }
    return false;
}

void checkCanonicalisation(std::string_view bytes)
{
    using namespace kolvenar;
    const auto escaped = CanonicalizeUrlBytes(bytes, UrlEscapeUnsafe);
    // A NUL byte is the one reason to refuse an input: with one there must be no result, without
    // one there must be.
    if (bytes.find('\0') != std::string_view::npos) {
        if (escaped)
            __builtin_trap();
        return;
    }
    if (!escaped)
        __builtin_trap();
    for (const char c : *escaped) {
        const auto byte = static_cast<unsigned char>(c);
        // What is left is 0x21 to 0x7E without these four characters, so a space, a control byte
        // or any byte of a multibyte character must have been escaped.
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '|')
            __builtin_trap();
    }
    const auto back = CanonicalizeUrlBytes(*escaped, UrlUnescape);
    // Unescaping must restore the input, unless the input brought an escape of its own: "%41" may
    // come back as "A", so equality is not asked of it.
    if (!back || (!holdsEscape(bytes) && *back != bytes))
        __builtin_trap();
    // This holds for inputs with their own escapes too: an escape turns three characters into one
    // byte, never the other way.
    if (back->size() > escaped->size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kolvenar;
    static const CodePage codePage("CP936");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkCanonicalisation(input);

    // "text/html\n<p>" gives the type "text/html" and the body "<p>". Without a line break
    // everything is body and the type stays empty.
    const size_t lineEnd = input.find('\n');
    net::HttpResponse response;
    response.status = 200;
    if (lineEnd != std::string_view::npos) {
        response.contentType = std::string(input.substr(0, lineEnd));
        response.body = std::string(input.substr(lineEnd + 1));
    } else {
        response.body = std::string(input);
    }
    const std::u16string page = DecodePage(response, codePage);
    const NamiExtraction outcome = ExtractNamiLink(page, codePage);
    // Traps when the link and the message are both there or both missing: an extraction gives
    // exactly one of them.
    if (outcome.namitext1.empty() != outcome.message.has_value())
        __builtin_trap();
    if (!outcome.namitext1.empty() && page.find(outcome.namitext1) == std::u16string::npos)
        __builtin_trap();
    // Searched in the page's bytes, the outcome is the one of its text.
    if (ExtractNamiLink(response, codePage) != outcome)
        __builtin_trap();
    return 0;
}
