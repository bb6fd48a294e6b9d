// SPDX-License-Identifier: MIT
#include "platform/atomicfile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvenar {

namespace {

// Replaces a file by writing a temporary one beside it and renaming that over the target. WriteAll
// loops because write may take part of the bytes or be interrupted by a signal. The data is synced
// before the rename, so that after a crash the name does not lead to contents that never reached
// the disk. Failures gather in ok, and a failed attempt removes the temporary file.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                           std::optional<std::pair<uid_t, gid_t>> owner,
                           const BeforeReplaceHook& beforeReplace)
{
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Hidden and unique, so two writers at once never share one.
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    // Fills in the X's inside pattern itself, so the real name can be read from it only
    // afterwards.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::filesystem::path temporary = pattern;
    // mkostemp creates the file as 0600, and fchmod sets the mode without the umask.
    bool ok = ::fchmod(fd, mode) == 0;
    if (ok && owner)
        (void)::fchown(fd, owner->first, owner->second); // best effort: the mode is what matters
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the condition so the descriptor is released even after a failed step.
    ok = ::close(fd) == 0 && ok;
    if (ok && beforeReplace)
        beforeReplace(temporary);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is made durable with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace kolvenar
