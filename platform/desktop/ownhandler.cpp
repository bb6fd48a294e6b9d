// SPDX-License-Identifier: MIT
#include "platform/desktop/ownhandler.h"

namespace kolvenar {

namespace {

std::string_view BaseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsOwnDesktopEntry(std::string_view desktopId, std::string_view executable,
                       std::string_view ownExecutable)
{
    // The reverse-DNS id of the package and the plain name of a hand-made entry.
    if (desktopId == "io.github.kolvenar.Kolvenar.desktop" || desktopId == "kolvenar.desktop")
        return true;
    if (executable.empty())
        return false;
    const std::string_view name = BaseName(executable);
    return name == "kolvenar" || (!ownExecutable.empty() && name == BaseName(ownExecutable));
}

} // namespace kolvenar
