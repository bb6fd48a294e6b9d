// SPDX-License-Identifier: MIT
#include "aria2testfiles.h"

#include "core/base64.h"

#include <fstream>
#include <sstream>

namespace kolvenar::test {

namespace {

// Publishes three generated files on a loopback server and builds for each the link a user would
// copy or type and the name it is saved under. The constructor installs a handler that reads
// m_files and then fills that list, since the links need the server's address. Escaped() gives the
// percent-encoded path that requests are compared with, so a link decoded wrongly matches nothing
// and raises the 404 count. Read() and List() look at what arrived on disk.
std::string Escaped(const std::string& bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // Where char is signed, 0xE4 would be negative, pass the test below and stay unescaped. As
        // an unsigned value it splits into 14 and 4 and becomes "%E4".
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

std::string Body(int seed)
{
    // The seed changes both length and content: seed 1 gives 65537 bytes. Without i >> 8 every
    // block of 256 bytes would be the same, and a misplaced block would not show. With seed 1,
    // byte 0 is 7 and byte 256 is 8.
    std::string body(64 * 1024 + seed, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return body;
}

// For ASCII only: each char is widened by itself, so a three-byte UTF-8 character would become
// three code units.
std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

/// "thunder://" + Base64("AA" + address bytes + "ZZ").
std::u16string ThunderOfBytes(const std::string& address)
{
    return u"thunder://" + Ascii(Base64EncodeBytes("AA" + address + "ZZ"));
}

} // namespace

// m_files and m_notFound are declared before m_server, so they exist before the handler can run
// and are destroyed after the server.
Aria2TestFiles::Aria2TestFiles()
    : m_server([this](const std::string& request, int) -> std::vector<ServerStep> {
          // "GET /path HTTP/1.1"
          const size_t start = request.find(' ') + 1;
          const std::string target = request.substr(start, request.find(' ', start) - start);
          // The match is exact, and the stored paths have uppercase hex digits: a request with
          // "%e4" for "%E4" would be a 404.
          for (const File& file : m_files) {
              // The server closes every connection after its answer; aria2 must not keep
              // it for the next download.
              if (target == file.path)
                  return {{ScriptedHttpServer::answer(
                      200, file.body,
                      "Content-Type: application/octet-stream\r\nConnection: close\r\n")}};
          }
          ++m_notFound;
          return {{ScriptedHttpServer::answer(404, "not found", "Connection: close\r\n")}};
      })
{
    const std::string base = "http://" + m_server.hostPort();
    // 下载测试.bin in GBK, 中文名.bin and 资料.bin in UTF-8.
    const std::string gbkName = "\xCF\xC2\xD4\xD8\xB2\xE2\xCA\xD4.bin";
    const std::string utf8Name = "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D.bin";
    const std::string typedName = "\xE8\xB5\x84\xE6\x96\x99.bin";
    const std::string gbkPath = "/gbk/" + gbkName;
    const std::string utf8Path = "/utf8/" + utf8Name;
    m_files = {
        // Saved under its name as the user reads it, not aria2's percent-encoded bytes.
        {"GBK payload", ThunderOfBytes(base + gbkPath), Escaped(gbkPath),
         "\xE4\xB8\x8B\xE8\xBD\xBD\xE6\xB5\x8B\xE8\xAF\x95.bin", Body(1)},
        {"UTF-8 payload", ThunderOfBytes(base + utf8Path), Escaped(utf8Path), utf8Name, Body(2)},
        {"typed address", Ascii(base + "/typed/") + u"资料.bin", Escaped("/typed/" + typedName),
         typedName, Body(3)},
    };
}

std::string Aria2TestFiles::url(const File& file) const
{
    // The path is already percent-encoded; encoding it again would turn each "%" into "%25".
    return "http://" + m_server.hostPort() + file.path;
}

std::string Aria2TestFiles::Read(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Aria2TestFiles::List(const std::filesystem::path& folder)
{
    std::string names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty text instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names += "\"" + entry.path().filename().string() + "\" ";
    return names;
}

} // namespace kolvenar::test
