// SPDX-License-Identifier: MIT
#pragma once

#include <dlfcn.h>

namespace kolvenar {

/// Sets `function` to the function `name` of a library opened with dlopen; false when
/// the library has none of that name.
template <typename F> bool ResolveSymbol(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

} // namespace kolvenar
