// SPDX-License-Identifier: MIT
#include "cli/extractcommand.h"

#include "cli/piecepool.h"
#include "cli/printabletext.h"
#include "cli/textpieces.h"
#include "cli/usageerror.h"
#include "core/seentexts.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "text/asciitext.h"
#include "text/translate.h"
#include "text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace kolvenar::cli {

namespace {

constexpr size_t kFlushSize = 256 << 10;
/// The index slots of the keys are fetched this many entries ahead.
constexpr size_t kLookAhead = 32;

/// Why a file could not be read, in the program's language.
const char* ReadFailure(int error)
{
    switch (error) {
    case ENOENT:
        return KTR("文件不存在");
    case EACCES:
        return KTR("没有读取权限");
    case EISDIR:
        return KTR("这是一个目录");
    default:
        return KTR("读取失败");
    }
}

/// Reads the inputs in pieces, has them scanned (on worker threads where the machine has
/// cores to spare) and prints what they hold in their order, each line once.
class Extractor {
public:
    Extractor(ExtractOutput output, std::ostream& out, std::ostream& err, const CodePage& codePage)
        : m_out(out), m_err(err), m_pool(output, codePage, PiecePool::WorkersForThisMachine())
    {
        m_buffer.reserve(kFlushSize + 4096);
    }

    /// Reads one input to its end. False when it could not be read whole.
    bool read(std::istream& in)
    {
        m_encoding = Encoding::Unknown;
        TextPieces pieces(in);
        while (const std::optional<std::string_view> piece = pieces.next()) {
            decideEncoding(*piece, pieces.pieceAndAhead());
            // What is ready is printed; when the pool is full, the oldest is waited for.
            while (const PieceFindings* findings = m_pool.takeOldest(m_pool.full()))
                print(*findings);
            // The piece stays where it was read; reading goes on in another buffer.
            TextPieces::Buffer buffer = pieces.takeBuffer(m_pool.spareBuffer());
            m_pool.submit(std::move(buffer), *piece,
                          m_encoding == Encoding::CodePage ? PieceEncoding::CodePage
                                                           : PieceEncoding::Utf8);
        }
        while (const PieceFindings* findings = m_pool.takeOldest(true))
            print(*findings);
        return pieces.readWhole();
    }

    bool decodedAny() const { return m_decodedAny; }

    void flush()
    {
        if (!m_buffer.empty())
            m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    enum class Encoding { Unknown, Utf8, CodePage };

    /// Input is UTF-8; a page in the configured code page (a GBK page saved from a
    /// Chinese site) is read in it instead, decided at the first piece that holds
    /// non-ASCII bytes by all of the input read by then (a small file whole). UTF-8 once
    /// decided keeps its bad bytes, each read as U+FFFD.
    void decideEncoding(std::string_view piece, std::string_view read)
    {
        if (m_encoding == Encoding::Unknown && !IsAscii(piece))
            m_encoding = IsValidUtf8(read) ? Encoding::Utf8 : Encoding::CodePage;
    }

    /// Prints the lines of a piece not printed before and the messages not given before,
    /// in their order.
    void print(const PieceFindings& findings)
    {
        m_decodedAny = m_decodedAny || findings.decodedAny;
        const std::vector<PieceFindings::Entry>& entries = findings.entries;
        const size_t count = entries.size();
        for (size_t i = 0; i < std::min(count, kLookAhead); ++i)
            m_lines.prefetch(entries[i].hash);
        for (size_t i = 0; i < count; ++i) {
            if (i + kLookAhead < count)
                m_lines.prefetch(entries[i + kLookAhead].hash);
            const PieceFindings::Entry& entry = entries[i];
            const std::string_view key = findings.keyOf(entry);
            if (entry.kind == PieceFindings::Kind::Message) {
                if (m_failed.insert(key, entry.hash)) {
                    flush(); // the message stands after the lines before it
                    m_err << findings.lineOf(entry);
                }
                continue;
            }
            if (!m_lines.insert(key, entry.hash))
                continue;
            m_buffer += findings.lineOf(entry);
            m_buffer.push_back('\n');
        }
        if (m_buffer.size() >= kFlushSize)
            flush();
    }

    std::ostream& m_out;
    std::ostream& m_err;
    PiecePool m_pool;
    Encoding m_encoding = Encoding::Unknown;
    std::string m_buffer;
    SeenBytes m_lines;  // the keys of the lines printed: addresses, or links
    SeenBytes m_failed; // the links a message was given for
    bool m_decodedAny = false;
};

} // namespace

int RunExtractCommand(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    ExtractOutput output = ExtractOutput::Addresses;
    const bool links = arguments.has("--links"), json = arguments.has("--json"),
               uri = arguments.has("--uri");
    std::vector<std::string> files = std::move(arguments.operands);
    if (links && json)
        return UsageError(err, KTR("--links 与 --json 不能同时使用"));
    if (uri && (links || json))
        return UsageError(err, KTR("--uri 不能与 --links 或 --json 同时使用"));
    if (uri)
        output = ExtractOutput::Uris;
    if (links)
        output = ExtractOutput::Links;
    if (json)
        output = ExtractOutput::Json;
    if (files.empty())
        files.emplace_back(kStandardInput);

    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(LoadSettings(err).codePage, err, "kolvenar-cli", SettingsPath());
    Extractor extractor(output, out, err, *codePage);
    bool allRead = true;
    for (const std::string& name : files) {
        bool read;
        errno = 0;
        if (name == kStandardInput) {
            read = extractor.read(in);
        } else {
            std::ifstream file(name, std::ios::binary);
            read = file.is_open() && extractor.read(file);
        }
        if (!read) {
            extractor.flush();
            err << Fill(KTR("kolvenar-cli: 无法读取 \"%1\"：%2\n"),
                        {EchoInput(name), ReadFailure(errno)});
            allRead = false;
        }
    }
    extractor.flush();
    out.flush();
    if (!out) {
        err << KTR("kolvenar-cli: 无法写入输出\n");
        return 1;
    }
    return extractor.decodedAny() && allRead ? 0 : 1;
}

} // namespace kolvenar::cli
