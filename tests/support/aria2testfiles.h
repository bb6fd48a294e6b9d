// SPDX-License-Identifier: MIT
#pragma once

#include "scriptedhttpserver.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace kolvenar::test {

/// A loopback HTTP server publishing files under Chinese names, each in the bytes of one
/// encoding, and the link or address that names each: a Thunder link with a GBK payload,
/// one with a UTF-8 payload, and an address as a user types it. A request for any other
/// path is answered 404 and counted.
class Aria2TestFiles {
public:
    struct File {
        std::string name;      // for messages
        std::u16string link;   // what the user copies or types
        std::string path;      // the path the server published, percent-encoded
        std::string savedName; // the file name aria2 saves it under (bytes)
        std::string body;
    };

    Aria2TestFiles();

    const std::vector<File>& all() const { return m_files; }
    /// The address of `file` on the server, as it must be requested.
    std::string url(const File& file) const;
    int notFound() const { return m_notFound; }

    static std::string Read(const std::filesystem::path& path);
    /// The names in a folder, for messages.
    static std::string List(const std::filesystem::path& folder);

private:
    std::vector<File> m_files;
    std::atomic<int> m_notFound{0};
    ScriptedHttpServer m_server;
};

} // namespace kolvenar::test
