// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"
#include "cli/hostmanifests.h"
#include "platform/initlanguage.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // Before any text is made: every message from here on is in the user's language.
    kolvenar::InitLanguage(std::cerr);
    std::vector<std::string> args(argv + 1, argv + argc);
    // A browser runs the native host by the path its manifest names, with no arguments
    // of ours: under that name this program is the host.
    const std::string_view name = argc > 0 ? std::string_view(argv[0]) : std::string_view();
    if (name.substr(name.rfind('/') + 1) == kolvenar::cli::kNativeHostProgram)
        args.insert(args.begin(), "native-host");
    return kolvenar::cli::RunCli(args, std::cin, std::cout, std::cerr);
}
