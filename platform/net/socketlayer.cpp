// SPDX-License-Identifier: MIT
#include "platform/net/socketlayer.h"

namespace kolvenar {

namespace {
constexpr std::uint16_t kVersion11 = 0x0101;
// The number a 1.1 layer traditionally reports; the kernel's own limit is the file limit.
constexpr std::int16_t kMaxSockets = 32767;
} // namespace

int DefaultSocketLayer::startup(std::uint16_t /*requestedVersion*/, SocketLayerData& data)
{
    data.version = kVersion11;
    data.highVersion = kVersion11;
    data.maxSockets = kMaxSockets;
    ++m_starts;
    return 0;
}

int DefaultSocketLayer::cleanup()
{
    if (m_starts == 0)
        return -1;
    --m_starts;
    return 0;
}

} // namespace kolvenar
