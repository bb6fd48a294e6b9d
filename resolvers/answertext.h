// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The value after the first "charset" followed by '=' in `text` (a Content-Type value or a
/// meta tag), lower-cased; the empty text when there is none.
std::string CharsetIn(std::string_view text);

/// The code page an answer body is read with: the charset of `contentType`, else
/// `bodyCharset` (one the body declares itself), else UTF-8 when the body is valid UTF-8,
/// else `codePage`. A charset nobody knows counts as none.
class AnswerCodePage {
public:
    AnswerCodePage(std::string_view contentType, std::string_view body, const CodePage& codePage,
                   std::string_view bodyCharset = {});
    ~AnswerCodePage();
    AnswerCodePage(const AnswerCodePage&) = delete;
    AnswerCodePage& operator=(const AnswerCodePage&) = delete;

    const CodePage& get() const { return *m_chosen; }

private:
    std::unique_ptr<CodePage> m_opened; // a declared charset, or UTF-8
    const CodePage* m_chosen = nullptr;
};

/// The text of an answer body: decoded by the charset of `contentType`, else by
/// `bodyCharset` (one the body declares itself), else as UTF-8 when it is valid UTF-8, else
/// through the code page. A charset nobody knows counts as none.
std::u16string DecodeAnswerText(std::string_view contentType, std::string_view body,
                                const CodePage& codePage, std::string_view bodyCharset = {});

} // namespace kolvenar
