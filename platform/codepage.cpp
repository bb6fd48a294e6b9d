// SPDX-License-Identifier: MIT
#include "platform/codepage.h"

#include "platform/bytetable.h"
#include "text/asciitext.h"
#include "text/printabletext.h"
#include "text/translate.h"
#include "text/utf8.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <ostream>
#include <string_view>

namespace kolvenar {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

/// Whether `name` is UTF-8, which the program's own converter handles: it is faster than
/// iconv and agrees with it (invalid bytes one U+FFFD each, a lone surrogate "?").
bool IsUtf8Name(std::string_view name)
{
    std::string upper;
    for (char c : name)
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return upper == "UTF-8" || upper == "UTF8";
}

/// One iconv descriptor and the lock that serialises its use.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(iconv_open(to.c_str(), from.c_str()))
    {
    }
    ~Converter()
    {
        if (m_cd != kNoDescriptor)
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != kNoDescriptor; }

    /// Converts `in`, appending to `out` (a byte or UTF-16 string) in one iconv call where
    /// the room guessed from `unitsPerByte` suffices: glibc converts several times slower
    /// through a small buffer. `onError` is called with the remaining input when a
    /// sequence cannot be converted; it returns how many input bytes to skip and the
    /// replacement units to put in their place.
    template <typename String, typename OnError>
    void run(const char* in, size_t inLeft, String& out, double unitsPerByte, OnError onError) const
    {
        using Unit = typename String::value_type;
        std::lock_guard lock(m_mutex);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        size_t used = out.size();
        out.resize(used + static_cast<size_t>(static_cast<double>(inLeft) * unitsPerByte) + 8);
        while (inLeft > 0) {
            char* src = const_cast<char*>(in);
            char* dst = reinterpret_cast<char*>(out.data() + used);
            size_t dstLeft = (out.size() - used) * sizeof(Unit);
            const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            const int error = errno;
            used = static_cast<size_t>(reinterpret_cast<Unit*>(dst) - out.data());
            in = src;
            if (rc != static_cast<size_t>(-1))
                break;
            if (error == E2BIG) {
                out.resize(out.size() * 2 + 16);
                continue;
            }
            // EILSEQ (not convertible) or EINVAL (incomplete at the end): skip the
            // offending unit and put the replacement in its place.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            const auto [skip, replacement] = onError(in, inLeft);
            if (out.size() - used < replacement.size() + 8)
                out.resize(out.size() * 2 + 16);
            std::copy(replacement.begin(), replacement.end(), out.begin() + used);
            used += replacement.size();
            in += std::min(inLeft, skip);
            inLeft -= std::min(inLeft, skip);
        }
        out.resize(used);
    }

    /// Converts code-page `bytes` into UCS-4 (glibc's own inner form, so iconv takes one
    /// step instead of two and a small buffer costs nothing) and from there into UTF-16,
    /// appending to `text`. A byte sequence iconv refuses becomes one U+FFFD a byte.
    void decode(std::string_view bytes, std::u16string& text) const
    {
        std::lock_guard lock(m_mutex);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char32_t chunk[1024];
        char* src = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        size_t used = text.size();
        // A byte gives at most one unit in the code pages the program meets; more grows.
        text.resize(used + bytes.size() + 2);
        while (inLeft > 0) {
            char* dst = reinterpret_cast<char*>(chunk);
            size_t dstLeft = sizeof chunk;
            const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            const int error = errno;
            const size_t got = static_cast<size_t>(reinterpret_cast<char32_t*>(dst) - chunk);
            const bool refused = rc == static_cast<size_t>(-1) && error != E2BIG;
            if (text.size() - used < 2 * got + 1)
                text.resize(used + 2 * got + 1 + (text.size() - used) * 2);
            char16_t* out = text.data() + used;
            // Mostly the chunk is plain BMP text: narrow it in two loops the compiler
            // vectorises.
            bool plain = true;
            for (size_t k = 0; k < got; ++k)
                plain &= chunk[k] < 0xD800 || (chunk[k] >= 0xE000 && chunk[k] < 0x10000);
            for (size_t k = 0; plain && k < got; ++k)
                out[k] = static_cast<char16_t>(chunk[k]);
            if (plain)
                out += got;
            for (size_t k = 0; !plain && k < got; ++k) {
                const char32_t c = chunk[k];
                if (c < 0xD800 || (c >= 0xE000 && c < 0x10000)) {
                    *out++ = static_cast<char16_t>(c);
                } else if (c >= 0x10000 && c <= 0x10FFFF) {
                    *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                    *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    *out++ = kReplacement; // no character, whatever the code page says
                }
            }
            used = static_cast<size_t>(out - text.data());
            if (!refused)
                continue;
            // EILSEQ (not convertible) or EINVAL (incomplete at the end): skip the
            // offending byte and put the replacement in its place.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            text[used++] = kReplacement;
            ++src;
            --inLeft;
        }
        text.resize(used);
    }

    /// Converts UTF-16 `text` into the code page through this descriptor, which reads UCS-4
    /// (glibc's own inner form), appending to `out`. In one step, a character the code page
    /// lacks costs one call; through glibc's two steps from UTF-16 each such character made
    /// it convert the rest of the text again. A character the code page lacks becomes "?",
    /// a surrogate pair being one character and a lone surrogate one.
    void encodeWide(std::u16string_view text, std::string& out) const
    {
        std::lock_guard lock(m_mutex);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char32_t chunk[1024];
        size_t used = out.size();
        out.resize(used + text.size() * 2 + 16);
        for (size_t at = 0; at < text.size();) {
            size_t count = 0;
            for (; count < std::size(chunk) && at < text.size(); ++count) {
                const char16_t c = text[at++];
                if (c >= 0xD800 && c < 0xDC00 && at < text.size() && text[at] >= 0xDC00 &&
                    text[at] < 0xE000) {
                    chunk[count] = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[at++] - 0xDC00);
                } else {
                    // No character: a value iconv refuses, so it turns into "?" below.
                    chunk[count] = c >= 0xD800 && c < 0xE000 ? 0x110000 : c;
                }
            }
            char* src = reinterpret_cast<char*>(chunk);
            size_t inLeft = count * sizeof(char32_t);
            while (inLeft > 0) {
                char* dst = out.data() + used;
                size_t dstLeft = out.size() - used;
                const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
                const int error = errno;
                used = static_cast<size_t>(dst - out.data());
                if (rc != static_cast<size_t>(-1))
                    break;
                if (error == E2BIG) {
                    out.resize(out.size() * 2 + 16);
                    continue;
                }
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                if (out.size() - used < 8)
                    out.resize(out.size() * 2 + 16);
                out[used++] = '?';
                src += sizeof(char32_t);
                inLeft -= std::min(inLeft, sizeof(char32_t));
            }
        }
        out.resize(used);
    }

    std::unique_ptr<ByteTable> readTable() const
    {
        std::lock_guard lock(m_mutex);
        return ByteTable::Read(m_cd);
    }

    bool readEncoding(ByteTable& table) const
    {
        std::lock_guard lock(m_mutex);
        return table.readEncoding(m_cd);
    }

private:
    iconv_t m_cd;
    mutable std::mutex m_mutex;
};

/// How many input bytes an error skips, and what stands in their place.
template <typename Unit> struct Skip {
    size_t bytes;
    std::basic_string_view<Unit> replacement;
};

} // namespace

struct CodePage::Impl {
    std::string name;
    Converter encoder;     // UTF-16LE -> code page
    Converter wideEncoder; // UCS-4 -> code page, for texts with characters it lacks
    Converter decoder;     // code page -> UCS-4
    bool asciiCompatible = false;
    bool utf8 = false; // the program's own converter instead of iconv

    // The tables, read from iconv at the first text beyond ASCII, each side on its own.
    mutable std::once_flag tableRead;
    mutable std::unique_ptr<ByteTable> table;
    mutable std::once_flag encodingRead;
    mutable bool encodes = false;

    explicit Impl(std::string n)
        : name(std::move(n)), encoder(name, "UTF-16LE"), wideEncoder(name, "WCHAR_T"),
          decoder("WCHAR_T", name), utf8(IsUtf8Name(name))
    {
    }

    const ByteTable* decodingTable() const
    {
        std::call_once(tableRead, [this] { table = decoder.readTable(); });
        return table.get();
    }

    const ByteTable* encodingTables() const
    {
        const ByteTable* decoding = decodingTable();
        if (decoding == nullptr)
            return nullptr;
        std::call_once(encodingRead, [this] { encodes = wideEncoder.readEncoding(*table); });
        return encodes ? decoding : nullptr;
    }
};

CodePage::CodePage(std::string name) : m_impl(std::make_unique<Impl>(std::move(name)))
{
    if (!valid())
        return;
    // The fast paths copy ASCII straight through; that is only right when the code
    // page agrees with ASCII on all 128 characters (every ANSI code page does).
    std::u16string ascii;
    std::string expected;
    for (char16_t c = 1; c < 0x80; ++c) {
        ascii.push_back(c);
        expected.push_back(static_cast<char>(c));
    }
    std::string bytes;
    m_impl->encoder.run(reinterpret_cast<const char*>(ascii.data()), ascii.size() * 2, bytes, 1.0,
                        [](const char*, size_t) {
                            return Skip<char>{2, std::string_view("", 1)};
                        });
    // And the other way: printable ASCII must read back as itself. UTF-7 fails here, as it
    // starts an encoded run at every "+". Asked of iconv itself, not of toText: the tables are
    // read from iconv only once a text beyond ASCII needs them, which a run of ASCII links
    // never does.
    const std::string printable = expected.substr(0x1F, 0x7E - 0x1F);
    std::u16string decoded;
    m_impl->decoder.decode(printable, decoded);
    m_impl->asciiCompatible =
        bytes == expected && decoded == std::u16string(printable.begin(), printable.end());
}

CodePage::~CodePage() = default;

bool CodePage::valid() const
{
    return m_impl->encoder.valid() && m_impl->wideEncoder.valid() && m_impl->decoder.valid();
}

const std::string& CodePage::name() const
{
    return m_impl->name;
}

bool CodePage::asciiCompatible() const
{
    // Without iconv the conversions fall back to Latin-1, which agrees with ASCII.
    return m_impl->asciiCompatible || !valid();
}

bool CodePage::encodesCharacterByCharacter() const
{
    return valid() && asciiCompatible() && (m_impl->utf8 || m_impl->encodingTables() != nullptr);
}

bool CodePage::isUtf8() const
{
    return valid() && m_impl->utf8;
}

const ByteTable* CodePage::decodingTable() const
{
    return valid() && !m_impl->utf8 ? m_impl->decodingTable() : nullptr;
}

std::string CodePage::toBytes(std::u16string_view text) const
{
    std::string out;
    if (asciiCompatible() && IsAscii(text)) {
        out.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i]);
        return out;
    }
    if (!valid()) {
        out.reserve(text.size());
        for (char16_t c : text)
            out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        return out;
    }
    if (m_impl->utf8) {
        AppendUtf16(text, out, LoneSurrogate::QuestionMark);
        return out;
    }
    if (const ByteTable* table = m_impl->encodingTables()) {
        table->encode(text, out);
        return out;
    }
    std::u16string little; // iconv wants UTF-16LE; char16_t is host order
    const char* in = reinterpret_cast<const char*>(text.data());
    if constexpr (std::endian::native != std::endian::little) {
        little.reserve(text.size());
        for (char16_t c : text)
            little.push_back(static_cast<char16_t>((c >> 8) | (c << 8)));
        in = reinterpret_cast<const char*>(little.data());
    }
    // Two bytes a character covers the double-byte code pages in one call. At the first
    // character the code page lacks, the text is converted anew in one step from UCS-4.
    bool lacking = false;
    m_impl->encoder.run(in, text.size() * 2, out, 1.0, [&lacking](const char*, size_t left) {
        lacking = true;
        return Skip<char>{left, std::string_view()};
    });
    if (lacking) {
        out.clear();
        m_impl->wideEncoder.encodeWide(text, out);
    }
    return out;
}

std::u16string CodePage::toText(std::string_view bytes) const
{
    std::u16string out;
    if (asciiCompatible() && IsAscii(bytes))
        return WidenAscii(bytes);
    if (!valid()) {
        out.reserve(bytes.size());
        for (char c : bytes)
            out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    if (m_impl->utf8) {
        AppendUtf8(bytes, out);
        return out;
    }
    if (const ByteTable* table = m_impl->decodingTable())
        table->decode(bytes, out);
    else
        m_impl->decoder.decode(bytes, out);
    return out;
}

bool CodePage::appendTextAsUtf8(std::string_view bytes, std::string& out) const
{
    if (!valid() || m_impl->utf8)
        return false;
    const ByteTable* table = m_impl->decodingTable();
    if (table == nullptr)
        return false;
    table->decodeToUtf8(bytes, out);
    return true;
}

std::unique_ptr<CodePage> OpenCodePage(const std::string& name, std::ostream& warnings,
                                       std::string_view program,
                                       const std::filesystem::path& settingsFile)
{
    // The name comes from the settings file: it is quoted as any outside text is printed.
    const auto where = [&] {
        return settingsFile.empty()
                   ? std::string()
                   : Fill(KTR("（设置文件 %1）"), {EchoInput(settingsFile.string())});
    };
    auto codePage = std::make_unique<CodePage>(name);
    if (!codePage->valid()) {
        warnings << Fill(KTR("%1: 未知的代码页 \"%2\"%3，改用 CP936\n"),
                         {program, EchoInput(name), where()});
        codePage = std::make_unique<CodePage>("CP936");
    } else if (!codePage->asciiCompatible()) {
        // UTF-16, UTF-32, EBCDIC, UTF-7: every link's "://" and Base64 would turn to garbage.
        warnings << Fill(KTR("%1: 代码页 \"%2\"%3 与 ASCII 不兼容，改用 CP936\n"),
                         {program, EchoInput(name), where()});
        codePage = std::make_unique<CodePage>("CP936");
    }
    return codePage;
}

} // namespace kolvenar
