// SPDX-License-Identifier: MIT
#include "cli/extractcommand.h"

#include "cli/printabletext.h"
#include "cli/textpieces.h"
#include "cli/usageerror.h"
#include "core/bytelinkscanner.h"
#include "core/linkfinder.h"
#include "core/seentexts.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "text/asciitext.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/jsonwriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace kolvenar::cli {

namespace {

constexpr size_t kFlushSize = 256 << 10;
/// Addresses are checked against the printed ones this many at a time, their index slots
/// fetched kLookAhead addresses ahead.
constexpr size_t kBatchSize = 1024;
constexpr size_t kLookAhead = 32;

enum class Output { Addresses, Uris, Links, Json };

std::string_view FormatName(std::optional<LinkFormat> format)
{
    static constexpr std::array<std::string_view, 4> kNames = {"thunder", "flashget", "qqdl",
                                                               "fs2you"};
    return format ? kNames[static_cast<size_t>(*format)] : "real";
}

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

class Extractor {
public:
    Extractor(Output output, std::ostream& out, std::ostream& err, const CodePage& codePage)
        : m_output(output), m_out(out), m_err(err), m_codePage(codePage)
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
            scan(*piece);
        }
        return pieces.readWhole();
    }

    bool decodedAny() const { return m_decodedAny; }

    void flush()
    {
        settle();
        if (!m_buffer.empty())
            m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    enum class Encoding { Unknown, Utf8, CodePage };

    /// Input is UTF-8; a page in the configured code page (a GBK page saved from a
    /// Chinese site) is read in it instead, decided at the first piece that holds
    /// non-ASCII bytes by all of the input read by then (a small file whole).
    void decideEncoding(std::string_view piece, std::string_view read)
    {
        if (m_encoding == Encoding::Unknown && !IsAscii(piece))
            m_encoding = IsValidUtf8(read) ? Encoding::Utf8 : Encoding::CodePage;
    }

    /// The scanner that reads `bytes` in place, or nothing when its code page cannot be
    /// scanned in its bytes. UTF-8 once decided keeps its bad bytes, each read as U+FFFD.
    std::optional<ByteLinkScanner> byteScanner(std::string_view bytes)
    {
        if (m_encoding != Encoding::CodePage || IsAscii(bytes))
            return ByteLinkScanner::Utf8(bytes);
        return ByteLinkScanner::InCodePage(bytes, m_codePage);
    }

    /// The text of `bytes` as byteScanner() reads it, for the code pages it cannot read.
    void toText(std::string_view bytes)
    {
        m_text.clear();
        if (IsAscii(bytes))
            m_text = WidenAscii(bytes);
        else if (m_encoding != Encoding::CodePage)
            AppendUtf8(bytes, m_text);
        else
            m_text = m_codePage.toText(bytes);
    }

    void scan(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        if (std::optional<ByteLinkScanner> inBytes = byteScanner(bytes)) {
            if (m_output == Output::Addresses) {
                // Most links and addresses are ASCII, and so are theirs: those go from the
                // bytes to the output as bytes, the rest as text.
                while (std::optional<ByteLinkScanner::FoundBytes> found = inBytes->nextInBytes())
                    if (!takeAscii(*found))
                        take(inBytes->textOf(*found));
            } else {
                while (std::optional<FoundLinkView> found = inBytes->next())
                    take(*found);
            }
        } else {
            toText(bytes);
            LinkScanner scanner(m_text);
            while (std::optional<FoundLinkView> found = scanner.next())
                take(*found);
        }
        settle();
        if (m_buffer.size() >= kFlushSize)
            flush();
    }

    void take(const FoundLinkView& found)
    {
        if (m_output == Output::Addresses || m_output == Output::Uris) {
            std::u16string address = RealAddressOf(found.text, found.format, m_codePage);
            if (m_output == Output::Uris && !address.empty())
                address = wireForm(found, address);
            if (address.empty()) {
                if (m_failed.insert(found.text)) {
                    flush(); // the message stands after the addresses before it
                    std::string link;
                    AppendUtf16(found.text, link);
                    m_err << Fill(KTR("kolvenar-cli: 无法从链接中提取真实地址：\"%1\"\n"),
                                  {EchoInput(link)});
                }
                return;
            }
            m_decodedAny = true;
            batch(address);
            return;
        }
        if (!m_seen.insert(found.text))
            return;
        m_key.clear();
        AppendUtf16(found.text, m_key);
        if (m_output == Output::Links) {
            // Decoding only tells the exit status here: one decoded link is enough.
            if (!m_decodedAny)
                m_decodedAny = !RealAddressOf(found.text, found.format, m_codePage).empty();
            m_buffer += m_key;
            m_buffer.push_back('\n');
            return;
        }
        const std::u16string address = RealAddressOf(found.text, found.format, m_codePage);
        m_decodedAny = m_decodedAny || !address.empty();
        JsonWriter json(m_buffer);
        json.beginObject().key("link").value(std::string_view(m_key));
        json.key("format").value(FormatName(found.format));
        json.key("real");
        if (address.empty())
            json.null();
        else
            json.value(address);
        json.endObject();
        m_buffer.push_back('\n');
    }

    /// take() of a link or an address whose own address is ASCII, straight from its bytes
    /// to the batch. False, nothing taken, for any other: take() then has it as text.
    bool takeAscii(const ByteLinkScanner::FoundBytes& found)
    {
        const size_t start = m_batchText.size();
        if (found.format) {
            if (DecodeAsciiLink(*found.format, found.bytes, m_codePage, m_batchText, m_unused) !=
                AsciiLinkAddress::Ascii) {
                m_batchText.resize(start);
                return false;
            }
        } else {
            if (!IsAscii(found.bytes) || found.bytes.find("&amp;") != std::string_view::npos)
                return false;
            m_batchText += found.bytes;
        }
        const std::string_view address = std::string_view(m_batchText).substr(start);
        // An address that RealAddressOf() refuses: take() tells why.
        if (address.empty() || std::any_of(address.begin(), address.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            })) {
            m_batchText.resize(start);
            return false;
        }
        m_decodedAny = true;
        m_batch.push_back({start, address.size(), SeenBytes::hashOf(address), false});
        if (m_batch.size() == kBatchSize)
            settle();
        return true;
    }

    /// `address` into the batch under its key: its UTF-8, which is what is printed, unless
    /// a lone surrogate (printed as U+FFFD, like another address's U+FFFD) makes that
    /// ambiguous; then its units behind a byte no UTF-8 holds.
    void batch(std::u16string_view address)
    {
        const size_t start = m_batchText.size();
        const bool lone = HasLoneSurrogate(address);
        if (!lone) {
            AppendUtf16(address, m_batchText);
        } else {
            m_batchText.push_back('\xFF');
            const size_t at = m_batchText.size();
            m_batchText.resize(at + address.size() * sizeof(char16_t));
            std::memcpy(m_batchText.data() + at, address.data(), address.size() * sizeof(char16_t));
        }
        const std::string_view key = std::string_view(m_batchText).substr(start);
        m_batch.push_back({start, key.size(), SeenBytes::hashOf(key), lone});
        if (m_batch.size() == kBatchSize)
            settle();
    }

    static bool HasLoneSurrogate(std::u16string_view text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c < 0xD800 || c >= 0xE000)
                continue;
            if (c >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 ||
                text[i + 1] >= 0xE000)
                return true;
            ++i;
        }
        return false;
    }

    /// `address` as its server names it: percent-encoded in the bytes the link carried, or,
    /// for an address written in the text, in the bytes of the text.
    std::u16string wireForm(const FoundLinkView& found, const std::u16string& address) const
    {
        TextEncoding encoding =
            m_encoding == Encoding::CodePage ? TextEncoding::CodePage : TextEncoding::Utf8;
        if (found.format)
            encoding = DecodeLinkRead(*found.format, found.text, m_codePage).encoding;
        const std::string wire = PercentEncodeAddress(address, encoding, m_codePage);
        return std::u16string(wire.begin(), wire.end());
    }

    /// Prints the addresses of the batch not printed before, in order.
    void settle()
    {
        const size_t count = m_batch.size();
        for (size_t i = 0; i < std::min(count, kLookAhead); ++i)
            m_printed.prefetch(m_batch[i].hash);
        for (size_t i = 0; i < count; ++i) {
            if (i + kLookAhead < count)
                m_printed.prefetch(m_batch[i + kLookAhead].hash);
            const Batched& batched = m_batch[i];
            const std::string_view key =
                std::string_view(m_batchText).substr(batched.start, batched.size);
            if (!m_printed.insert(key, batched.hash))
                continue;
            if (!batched.units) {
                m_buffer += key;
            } else {
                std::u16string units((key.size() - 1) / sizeof(char16_t), u'\0');
                std::memcpy(units.data(), key.data() + 1, units.size() * sizeof(char16_t));
                AppendUtf16(units, m_buffer);
            }
            m_buffer.push_back('\n');
        }
        m_batch.clear();
        m_batchText.clear();
    }

    /// A decoded address waiting for its check against the printed ones.
    struct Batched {
        size_t start; // of its key, in m_batchText
        size_t size;
        std::uint32_t hash;
        bool units; // the key is 0xFF and the address's units, not its UTF-8
    };

    const Output m_output;
    std::ostream& m_out;
    std::ostream& m_err;
    const CodePage& m_codePage;
    Encoding m_encoding = Encoding::Unknown;
    std::u16string m_text;
    std::string m_key;
    std::string m_buffer;
    std::vector<Batched> m_batch;
    std::string m_batchText;
    std::u16string m_unused;
    SeenBytes m_printed; // the keys of the addresses printed
    SeenTexts m_seen;    // the links printed
    SeenTexts m_failed;
    bool m_decodedAny = false;
};

} // namespace

int RunExtractCommand(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    Output output = Output::Addresses;
    const bool links = arguments.has("--links"), json = arguments.has("--json"),
               uri = arguments.has("--uri");
    std::vector<std::string> files = std::move(arguments.operands);
    if (links && json)
        return UsageError(err, KTR("--links 与 --json 不能同时使用"));
    if (uri && (links || json))
        return UsageError(err, KTR("--uri 不能与 --links 或 --json 同时使用"));
    if (uri)
        output = Output::Uris;
    if (links)
        output = Output::Links;
    if (json)
        output = Output::Json;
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
