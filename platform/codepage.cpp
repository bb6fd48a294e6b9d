// SPDX-License-Identifier: MIT
#include "platform/codepage.h"

#include "platform/asciitext.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <ostream>

namespace kolvenar {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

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

    /// Converts `in`, appending to `out` (a byte buffer). `onError` is called with the
    /// remaining input when a sequence cannot be converted; it returns how many input
    /// bytes to skip and appends its replacement to `out`.
    template <typename OnError>
    void run(const char* in, size_t inLeft, std::string& out, OnError onError) const
    {
        std::lock_guard lock(m_mutex);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        while (inLeft > 0) {
            char* src = const_cast<char*>(in);
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            const int error = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            in = src;
            if (rc != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            // EILSEQ (not convertible) or EINVAL (incomplete at the end): skip the
            // offending unit and put the replacement in its place.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            const size_t skip = std::min(inLeft, onError(in, inLeft, out));
            in += skip;
            inLeft -= skip;
        }
    }

private:
    iconv_t m_cd;
    mutable std::mutex m_mutex;
};

} // namespace

struct CodePage::Impl {
    std::string name;
    Converter encoder; // UTF-16LE -> code page
    Converter decoder; // code page -> UTF-16LE
    bool asciiCompatible = false;

    explicit Impl(std::string n)
        : name(std::move(n)), encoder(name, "UTF-16LE"), decoder("UTF-16LE", name)
    {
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
    m_impl->encoder.run(reinterpret_cast<const char*>(ascii.data()), ascii.size() * 2, bytes,
                        [](const char*, size_t, std::string& out) {
                            out.push_back('\0');
                            return size_t{2};
                        });
    m_impl->asciiCompatible = bytes == expected;
}

CodePage::~CodePage() = default;

bool CodePage::valid() const
{
    return m_impl->encoder.valid() && m_impl->decoder.valid();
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
    out.reserve(text.size() * 2);
    std::u16string little; // iconv wants UTF-16LE; char16_t is host order
    const char* in = reinterpret_cast<const char*>(text.data());
    if constexpr (std::endian::native != std::endian::little) {
        little.reserve(text.size());
        for (char16_t c : text)
            little.push_back(static_cast<char16_t>((c >> 8) | (c << 8)));
        in = reinterpret_cast<const char*>(little.data());
    }
    m_impl->encoder.run(in, text.size() * 2, out,
                        [](const char* rest, size_t left, std::string& o) {
                            // One character the code page lacks: "?" as Windows writes it. A
                            // surrogate pair is one character, a lone surrogate is one unit.
                            o.push_back('?');
                            char16_t first;
                            std::memcpy(&first, rest, 2);
                            if constexpr (std::endian::native != std::endian::little)
                                first = static_cast<char16_t>((first >> 8) | (first << 8));
                            if (first >= 0xD800 && first < 0xDC00 && left >= 4) {
                                char16_t second;
                                std::memcpy(&second, rest + 2, 2);
                                if constexpr (std::endian::native != std::endian::little)
                                    second = static_cast<char16_t>((second >> 8) | (second << 8));
                                if (second >= 0xDC00 && second < 0xE000)
                                    return size_t{4};
                            }
                            return size_t{2};
                        });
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
    std::string raw;
    raw.reserve(bytes.size() * 2);
    m_impl->decoder.run(bytes.data(), bytes.size(), raw, [](const char*, size_t, std::string& o) {
        const char replacement[2] = {static_cast<char>(kReplacement & 0xFF),
                                     static_cast<char>(kReplacement >> 8)};
        o.append(replacement, 2);
        return size_t{1};
    });
    out.resize(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    if constexpr (std::endian::native != std::endian::little) {
        for (char16_t& c : out)
            c = static_cast<char16_t>((c >> 8) | (c << 8));
    }
    return out;
}

std::unique_ptr<CodePage> OpenCodePage(const std::string& name, std::ostream& warnings,
                                       std::string_view program)
{
    auto codePage = std::make_unique<CodePage>(name);
    if (!codePage->valid()) {
        warnings << program << ": 未知的代码页 \"" << name << "\"，改用 CP936\n";
        codePage = std::make_unique<CodePage>("CP936");
    }
    return codePage;
}

} // namespace kolvenar
