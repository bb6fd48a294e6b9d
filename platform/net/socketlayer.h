// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace kolvenar {

/// What a started socket layer reports about itself.
struct SocketLayerData {
    std::uint16_t version = 0;     // low byte the major number, high byte the minor number
    std::uint16_t highVersion = 0; // the highest version the layer could offer
    std::int16_t maxSockets = 0;   // the most sockets one program may open
};

/// The start and clean-up of the platform's socket layer, as the echo probe brackets
/// its echo with them.
class SocketLayer {
public:
    virtual ~SocketLayer() = default;
    /// Starts the layer for the requested version (major in the low byte); 0 on success,
    /// else an error number. On success `data` is filled in.
    virtual int startup(std::uint16_t requestedVersion, SocketLayerData& data) = 0;
    /// Releases one start; 0 on success, else an error number (-1 when the layer was
    /// not started).
    virtual int cleanup() = 0;
};

/// Linux sockets need no start: every start succeeds with version 1.1 and the clean-up
/// succeeds for every start made before it.
class DefaultSocketLayer final : public SocketLayer {
public:
    int startup(std::uint16_t requestedVersion, SocketLayerData& data) override;
    int cleanup() override;

private:
    int m_starts = 0;
};

} // namespace kolvenar
