// SPDX-License-Identifier: MIT
// Stand-ins for the services the start-up checks talk to, recording what they were asked.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/echosocket.h"
#include "platform/net/hostresolver.h"
#include "platform/httpclient.h"
#include "tests/fakes/scriptedmessagebox.h"
#include "platform/net/socketlayer.h"
#include "platform/net/tcpprobe.h"

namespace kolvenar::test {

/// A socket layer whose answers the test sets.
class ScriptedSocketLayer final : public SocketLayer {
public:
    int startResult = 0;
    int cleanupResult = 0;
    SocketLayerData data{0x0101, 0x0101, 32767};
    int starts = 0;
    int cleanups = 0;

    int startup(std::uint16_t requestedVersion, SocketLayerData& filled) override
    {
        ++starts;
        requested = requestedVersion;
        if (startResult == 0)
            filled = data;
        return startResult;
    }
    int cleanup() override
    {
        ++cleanups;
        return cleanupResult;
    }
    std::uint16_t requested = 0;
};

/// Records each echo and answers with `result`.
class FakeEchoSocket final : public EchoSocket {
public:
    struct Call {
        std::uint32_t address;
        std::string data;
        std::chrono::milliseconds timeout;
    };
    EchoResult result;
    std::vector<Call> calls;

    EchoResult send(std::uint32_t address, std::string_view data,
                    std::chrono::milliseconds timeout) override
    {
        calls.push_back({address, std::string(data), timeout});
        return result;
    }
};

/// Records each TCP probe and answers with `answer`.
class FakeTcpProbe final : public TcpProbe {
public:
    struct Call {
        std::uint32_t address;
        std::vector<std::uint16_t> ports;
        std::chrono::milliseconds bound;
    };
    bool answer = false;
    std::vector<Call> calls;

    bool answers(std::uint32_t address, std::span<const std::uint16_t> ports,
                 std::chrono::milliseconds bound) override
    {
        calls.push_back({address, {ports.begin(), ports.end()}, bound});
        return answer;
    }
};

/// Resolves the names of its table only; records every name asked for.
class FakeResolver final : public HostResolver {
public:
    std::map<std::string, std::uint32_t> table;
    std::vector<std::string> asked;

    std::optional<std::uint32_t> resolveIpv4(std::string_view host) override
    {
        asked.emplace_back(host);
        const auto found = table.find(std::string(host));
        if (found == table.end())
            return std::nullopt;
        return found->second;
    }
};

/// Records each request and answers with `response`.
class FakeHttpClient final : public net::HttpClient {
public:
    net::HttpResponse response;
    std::vector<net::HttpRequest> requests;

    net::HttpResponse perform(const net::HttpRequest& request) override
    {
        requests.push_back(request);
        return response;
    }
};

/// Hands every request to a client that the test keeps.
class ForwardingHttpClient final : public net::HttpClient {
public:
    explicit ForwardingHttpClient(net::HttpClient& target) : m_target(target) {}
    net::HttpResponse perform(const net::HttpRequest& request) override
    {
        return m_target.perform(request);
    }

private:
    net::HttpClient& m_target;
};

/// The four bytes of an address as they lie in memory.
inline std::uint32_t Address(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    const std::uint8_t bytes[4] = {b1, b2, b3, b4};
    std::uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

} // namespace kolvenar::test
