// SPDX-License-Identifier: MIT
#pragma once

#include <fstream>
#include <string>

namespace kolvenar::bench {

/// A memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in MiB;
/// -1 when it is not there.
inline double OwnStatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    }
    return -1;
}

} // namespace kolvenar::bench
