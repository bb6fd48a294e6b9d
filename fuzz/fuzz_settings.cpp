// SPDX-License-Identifier: MIT
// The settings reader on arbitrary files: never more than its hundred warnings and the closing
// one, every value one trimmed line, and the same text read twice reads the same.
#include "platform/settings.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

size_t Lines(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += c == '\n';
    return count;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void CheckValue(const std::string& value)
{
    if (value.find('\n') != std::string::npos)
        __builtin_trap();
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kolvenar;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ostringstream warnings;
    const Settings settings = ParseSettings(text, warnings);
    if (Lines(warnings.str()) > kMaxSettingsWarnings + 1)
        __builtin_trap();
    for (const std::string* value :
         {&settings.share115Host, &settings.share115AltHost, &settings.api115Host,
          &settings.checksumToken, &settings.httpCredential, &settings.namiHost,
          &settings.probeTarget, &settings.updateHost, &settings.makerSite, &settings.codePage})
        CheckValue(*value);
    // A host that must not be blank never is.
    if (settings.api115Host.empty() || settings.namiHost.empty() || settings.codePage.empty())
        __builtin_trap();

    std::ostringstream again;
    const Settings second = ParseSettings(text, again);
    if (second.api115Host != settings.api115Host || second.codePage != settings.codePage ||
        second.startupChecks != settings.startupChecks || again.str() != warnings.str())
        __builtin_trap();
    return 0;
}
