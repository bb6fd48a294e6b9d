// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mousepointer.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The captured answers lie beside the netdisk tests; a test in another folder names them.
#ifndef KOLVENAR_RESOLVER_DATA
#define KOLVENAR_RESOLVER_DATA KOLVENAR_TEST_DATA "/data"
#endif

namespace kolvenar::test {

/// The bytes of a captured answer beside the tests.
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(KOLVENAR_RESOLVER_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

/// Records what was done to the pointer.
class RecordingPointer final : public MousePointer {
public:
    void showHourglass() override { m_calls.push_back("hourglass"); }
    void showDefault() override { m_calls.push_back("default"); }
    const std::vector<std::string>& calls() const { return m_calls; }

private:
    std::vector<std::string> m_calls;
};

} // namespace kolvenar::test
