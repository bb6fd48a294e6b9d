// SPDX-License-Identifier: MIT
#include "platform/settingswriter.h"

#include "platform/atomicfile.h"
#include "platform/settings.h"
#include "text/translate.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvenar {

namespace {

namespace fs = std::filesystem;

// Changes chosen keys in a settings file while leaving its other bytes, comments and line order as
// they were. WriteSettings follows a symbolic link, reads the whole file and passes the text to
// EditSettingsText, which classifies the lines and splices in the new values. Only an accepted
// edit reaches the disk, through an atomic replacement, so a refusal at an earlier step leaves the
// old file alone. Lines and values are held as offsets and views into the original text, which
// must therefore stay alive and unchanged during an edit.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// The same trimming as the reader's, so both agree on what a line holds.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

/// One line of the text: [begin, end) without its "\n"; `eol` is "\n" or empty (last line).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool hasNewline = false;
};

enum class LineKind { Blank, Comment, Section, Entry, Malformed };

struct ReadLine {
    // Stays Malformed unless a branch of Classify recognises the line, such as text without "=" or
    // with nothing before it.
    LineKind kind = LineKind::Malformed;
    std::string_view name;      // Section: the name in brackets; Entry: the key
    std::size_t valueBegin = 0; // Entry: offsets of the trimmed value in the text
    std::size_t valueEnd = 0;
};

// Tests in the same order as the settings reader, so a comment that contains "=" stays a comment.
// Value offsets count from the start of the text, not of the line: for "key = 5 \r" starting at
// offset 10, the value is [16, 17), which leaves the blanks and the "\r" outside the part that
// gets replaced.
ReadLine Classify(std::string_view text, const Line& line)
{
    ReadLine read;
    const std::string_view raw = text.substr(line.begin, line.end - line.begin);
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty()) {
        read.kind = LineKind::Blank;
    } else if (trimmed.front() == ';' || trimmed.front() == '#') {
        read.kind = LineKind::Comment;
    } else if (trimmed.front() == '[' && trimmed.back() == ']') {
        read.kind = LineKind::Section;
        // Front and back are different characters, so the line has at least two and the
        // subtraction cannot wrap; "[]" gives an empty name.
        read.name = Trim(trimmed.substr(1, trimmed.size() - 2));
    } else if (const std::size_t equals = raw.find('=');
               equals != std::string_view::npos && !Trim(raw.substr(0, equals)).empty()) {
        read.kind = LineKind::Entry;
        read.name = Trim(raw.substr(0, equals));
        std::size_t valueBegin = equals + 1;
        std::size_t valueEnd = raw.size();
        while (valueBegin < valueEnd && IsBlank(raw[valueBegin]))
            ++valueBegin;
        while (valueEnd > valueBegin && IsBlank(raw[valueEnd - 1]))
            --valueEnd;
        // An empty value gives an empty span after the "=" and its blanks, where a new value can
        // still be inserted.
        read.valueBegin = line.begin + valueBegin;
        read.valueEnd = line.begin + valueEnd;
    }
    return read;
}

// A final "\n" does not open another, empty line: "a\nb" gives [0, 1) with a newline and [2, 3)
// without, while "a\n" gives one line. Offsets count from the start of `text` even when `from`
// skips a byte order mark.
std::vector<Line> SplitLines(std::string_view text, std::size_t from)
{
    std::vector<Line> lines;
    std::size_t at = from;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) {
            lines.push_back({at, text.size(), false});
            break;
        }
        lines.push_back({at, newline, true});
        at = newline + 1;
    }
    return lines;
}

// Rejects keys that would not read back as the same key: a leading ";" or "#" makes a comment, and
// an "=" would end the key early.
bool ValidKey(std::string_view key)
{
    if (key.empty() || key.front() == ';' || key.front() == '#' || key.front() == '[')
        return false;
    for (char c : key) {
        if (c == '=' || c == '\n' || c == '\0' || IsBlank(c))
            return false;
    }
    return true;
}

bool ValidValue(std::string_view value)
{
    // Blanks around a value would be trimmed away when it is read.
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))
        return false;
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // end before it.
    return value.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

// A non-empty value for one of these makes WriteSettings restrict the file to its owner.
constexpr std::string_view kSecretKeys[] = {"aria2Secret", "checksumToken", "httpCredential"};

SettingsWriteResult Fail(SettingsWriteStatus status, std::string message)
{
    return {status, std::move(message)};
}

/// The whole file, or nothing when it exists and cannot be read; `missing` when it does
/// not exist.
std::optional<std::string> ReadWhole(const fs::path& path, bool& missing, struct stat& info)
{
    missing = false;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            // A missing file counts as empty text, so the edit builds a new file from it; `info`
            // is left unfilled in this case.
            return std::string();
        }
        return std::nullopt;
    }
    std::optional<std::string> text;
    // Checks the opened descriptor rather than the path, so the type, mode and owner belong to the
    // very file being read. Anything but a regular file gives nothing.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.emplace();
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                // A partial text must not be returned: writing it back would drop the rest of the
                // user's file.
                text.reset();
                break;
            }
            if (got == 0)
                break;
            text->append(buffer, static_cast<std::size_t>(got));
            if (text->size() > kMaxSettingsBytes)
                break; // too long to edit; EditSettingsText refuses it
        }
    }
    ::close(fd);
    return text;
}

} // namespace

// Works in two passes: the first finds the last entry of each key and the place for new keys, the
// second builds the result from splices. It is all or nothing: one invalid change or one malformed
// line returns a status with no text.
SettingsEdit EditSettingsText(std::string_view text, const std::vector<SettingChange>& changes)
{
    SettingsEdit edit;
    for (const SettingChange& change : changes) {
        if (!ValidKey(change.key) || !ValidValue(change.value)) {
            edit.status = SettingsWriteStatus::InvalidChange;
            return edit;
        }
    }
    if (text.size() > kMaxSettingsBytes || text.find('\0') != std::string_view::npos) {
        edit.status = SettingsWriteStatus::Unparseable;
        return edit;
    }
    // The mark is skipped only for splitting, since it would otherwise become part of the first
    // line; the copy at the end starts at offset 0 and keeps it.
    const std::size_t bodyStart = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::vector<Line> lines = SplitLines(text, bodyStart);

    // The line each key is last set on (the one the reader keeps), and where new keys go.
    std::vector<std::optional<ReadLine>> lastEntry(changes.size());
    std::optional<std::size_t> generalEnd; // index of the line after which new keys go
    bool inGeneral = false;
    bool anySection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ReadLine read = Classify(text, lines[i]);
        switch (read.kind) {
        case LineKind::Malformed:
            edit.status = SettingsWriteStatus::Unparseable;
            // Counted from 1 for the message; the size and NUL refusal above sets no line, which
            // WriteSettings tells apart by a zero.
            edit.badLine = i + 1;
            return edit;
        case LineKind::Section:
            anySection = true;
            // Follows the current section. `generalEnd` moves to the heading and then to each
            // entry under it, but not to blanks or comments, so new keys land right after the last
            // entry. With several [General] sections the last one wins.
            inGeneral = read.name == "General";
            if (inGeneral)
                generalEnd = i;
            break;
        case LineKind::Entry:
            if (inGeneral)
                generalEnd = i;
            // Sections are ignored here, as the reader ignores them: a key found under another
            // heading is changed there, not added again. A later match overwrites an earlier one.
            for (std::size_t c = 0; c < changes.size(); ++c) {
                if (read.name == changes[c].key)
                    lastEntry[c] = read;
            }
            break;
        default:
            break;
        }
    }

    // The value of a key named twice in `changes` is its last one.
    std::vector<bool> superseded(changes.size(), false);
    // For changes a=1, b=2, a=3 this marks only the first. Without it, two splices would replace
    // the same value, or a new key would be added twice.
    for (std::size_t c = 0; c < changes.size(); ++c) {
        for (std::size_t later = c + 1; later < changes.size(); ++later) {
            if (changes[later].key == changes[c].key)
                superseded[c] = true;
        }
    }

    // New lines end as the line they follow does (else as the first line does).
    const auto endsInCrlf = [&](const Line& line) {
        // The line's end excludes "\n" but not a "\r" before it, so a CRLF line still shows its
        // "\r" as the last character.
        return line.hasNewline && line.end > line.begin && text[line.end - 1] == '\r';
    };
    const bool crlf =
        generalEnd ? endsInCrlf(lines[*generalEnd]) : !lines.empty() && endsInCrlf(lines.front());
    const std::string_view newline = crlf ? "\r\n" : "\n";
    std::string added;
    for (std::size_t c = 0; c < changes.size(); ++c) {
        if (!superseded[c] && !lastEntry[c]) {
            added += changes[c].key;
            added += '=';
            added += changes[c].value;
            added += newline;
        }
    }

    // Rewrites, in text order: value spans replaced, new lines inserted at one offset.
    struct Splice {
        std::size_t begin;
        std::size_t end;
        std::string with;
    };
    std::vector<Splice> splices;
    for (std::size_t c = 0; c < changes.size(); ++c) {
        if (!superseded[c] && lastEntry[c])
            splices.push_back({lastEntry[c]->valueBegin, lastEntry[c]->valueEnd, changes[c].value});
    }
    if (!added.empty()) {
        std::size_t at = text.size();
        std::string block;
        if (generalEnd) {
            const Line& after = lines[*generalEnd];
            // Just past the newline of the line followed. If that is an unterminated last line,
            // the block starts with a newline so that the new key does not run on from its value.
            at = after.hasNewline ? after.end + 1 : after.end;
            if (!after.hasNewline)
                block += newline;
        } else {
            if (!text.empty() && text.back() != '\n')
                block += newline;
            // New keys under another section's heading would seem to belong to it.
            if (anySection || text.size() == bodyStart) {
                block += "[General]";
                block += newline;
            }
        }
        block += added;
        splices.push_back({at, at, std::move(block)});
    }
    // Changes come in the caller's order, but the copy below only moves forward through the text.
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.begin < b.begin; });

    // Marks how much of the old text is already dealt with. For "a=1\nb=2\n" with b set to 7, the
    // splice is [6, 7): "a=1\nb=" is copied, "7" added, and the final "\n" follows after the loop.
    std::size_t copied = 0;
    for (const Splice& splice : splices) {
        edit.text.append(text.substr(copied, splice.begin - copied));
        edit.text += splice.with;
        copied = splice.end;
    }
    edit.text.append(text.substr(copied));
    return edit;
}

// Looks at every entry, even one that a later line overrides, because its value is still in the
// file. An empty value does not count.
bool SettingsTextHoldsSecret(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    for (const Line& line : SplitLines(text, 0)) {
        const ReadLine read = Classify(text, line);
        if (read.kind != LineKind::Entry || read.valueBegin == read.valueEnd)
            continue;
        for (std::string_view key : kSecretKeys) {
            if (read.name == key)
                return true;
        }
    }
    return false;
}

SettingsWriteResult WriteSettings(const fs::path& givenPath,
                                  const std::vector<SettingChange>& changes,
                                  const BeforeReplaceHook& beforeReplace)
{
    if (givenPath.empty())
        return Fail(
            SettingsWriteStatus::WriteFailed,
            KTR("找不到设置文件的位置（HOME 与 XDG_CONFIG_HOME 都没有设置），设置没有保存。"));
    fs::path path = givenPath;
    std::error_code ec;
    if (fs::is_symlink(givenPath, ec)) {
        // Replacing the link itself would cut a settings file kept elsewhere (dotfiles)
        // off from its place.
        path = fs::canonical(givenPath, ec);
        if (ec)
            return Fail(SettingsWriteStatus::Unreadable,
                        Fill(KTR("无法读取设置文件 %1（它指向的文件不存在），设置没有保存。"),
                             {givenPath.string()}));
    }

    bool missing = false;
    struct stat info {};
    const std::optional<std::string> old = ReadWhole(path, missing, info);
    if (!old)
        return Fail(
            SettingsWriteStatus::Unreadable,
            Fill(KTR("无法读取设置文件 %1，设置没有保存，文件保持原样。"), {path.string()}));
    const SettingsEdit edit = EditSettingsText(*old, changes);
    if (edit.status == SettingsWriteStatus::InvalidChange)
        return Fail(edit.status, KTR("设置值不能含有换行，也不能以空格开头或结尾，设置没有保存。"));
    if (edit.status == SettingsWriteStatus::Unparseable) {
        std::string where =
            edit.badLine ? Fill(KTR("第 %1 行不是 键=值 的形式"), {std::to_string(edit.badLine)})
                         : std::string(KTR("它不是文本设置文件，或超过 1 MiB"));
        return Fail(edit.status,
                    Fill(KTR("设置文件 %1 %2。为免丢失其中的内容，设置没有保存，请先修改该文件。"),
                         {path.string(), where}));
    }

    // Done only after the edit was accepted, so a refused change leaves no new folder behind. The
    // error code is not examined; the outcome rests on the replacement below.
    if (missing) {
        const fs::path folder = path.parent_path();
        if (!folder.empty())
            fs::create_directories(folder, ec);
    }
    // Judged on the edited text, so adding a secret to a 0644 file turns it into 0600. A new file
    // starts at 0600 too, and otherwise the old permission bits are kept. `info` may be used only
    // when the file existed.
    const mode_t mode =
        SettingsTextHoldsSecret(edit.text) || missing ? 0600 : (info.st_mode & 07777);
    std::optional<std::pair<uid_t, gid_t>> owner;
    // Root editing a user's file (sudo) leaves it to its owner.
    if (!missing && ::geteuid() == 0 && info.st_uid != 0)
        owner.emplace(info.st_uid, info.st_gid);
    if (!ReplaceFileAtomically(path, edit.text, mode, owner, beforeReplace))
        return Fail(
            SettingsWriteStatus::WriteFailed,
            Fill(KTR("无法写入设置文件 %1，设置没有保存，文件保持原样。"), {path.string()}));
    return {SettingsWriteStatus::Written, {}};
}

} // namespace kolvenar
