// SPDX-License-Identifier: MIT
#include "cli/nativehostcommand.h"

#include "cli/hostmanifests.h"
#include "cli/nativemessage.h"
#include "cli/usageerror.h"
#include "cli/windowroute.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "text/translate.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <unistd.h>

namespace kolvenar::cli {

namespace {

// Serves a browser's native-messaging pipe on raw file descriptors, or writes or removes the
// user's host manifests. RunNativeHostCommand settles the mode from the options first, then
// decides once whether the caller is allowed and opens the code page before any frame is read.
// ServeFrames then gathers bytes in one buffer, lets ReadFrame cut a frame from its front, and
// passes a whole body to the callback, which parses it and hands it to the window. The text the
// callback returns becomes the answer, where an empty text means success, and WriteAll sends it
// before the next frame is looked at.
bool WriteAll(int fd, std::string_view bytes)
{
    // A pipe may take fewer bytes than offered, so the rest is offered again: if 4 of 15 bytes go
    // out, the next round starts at the fifth.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Clean also covers an over-long frame whose refusal was written; Broken is a failed read or
// write, or an end of input inside a frame.
enum class Ended { Clean, Broken };

/// Reads frames until the stream ends, answering each: `act` gives the error of a message
/// read whole (empty when it was done).
template <typename Act> Ended ServeFrames(int in, int out, Act act)
{
    // Kept across rounds, because one read may bring half a frame or several; ReadFrame is tried
    // again before more is read, so frames already here are answered first.
    std::string buffer;
    char chunk[65536];
    for (;;) {
        const FrameRead frame = ReadFrame(buffer);
        std::string error;
        switch (frame.status) {
        case FrameRead::Status::NeedMore: {
            const ssize_t got = ::read(in, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return Ended::Broken;
            if (got == 0) // the browser closed the pipe: between frames, or within one
                return buffer.empty() ? Ended::Clean : Ended::Broken;
            buffer.append(chunk, static_cast<size_t>(got));
            continue;
        }
        case FrameRead::Status::Empty:
            error = KTR("消息是空的");
            break;
        case FrameRead::Status::TooLong:
            // Its body is not read: the frames behind it cannot be found, so this ends.
            return WriteAll(out, FrameAnswer(AnswerJson(KTR("消息超过 1 MiB，没有读取"))))
                       ? Ended::Clean
                       : Ended::Broken;
        case FrameRead::Status::Whole:
            error = act(frame.body);
            break;
        }
        // Must come after `act`, since the frame's body is a view into this buffer. An empty frame
        // takes only its 4 header bytes, and the loop goes on behind it.
        buffer.erase(0, frame.used);
        if (!WriteAll(out, FrameAnswer(AnswerJson(error))))
            return Ended::Broken;
    }
}

std::string Home()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

} // namespace

int RunNativeHostCommand(CommandArguments arguments, CommandIo io)
{
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    const std::vector<std::string>& callers = arguments.operands;
    const bool install = arguments.has("--install-user");
    const bool uninstall = arguments.has("--uninstall-user");
    if (install || uninstall) {
        if (install && uninstall)
            return UsageError(err, KTR("--install-user 和 --uninstall-user 只能选一个"));
        if (!callers.empty())
            return UsageError(err, KTR("--install-user 和 --uninstall-user 不带其他参数"));
        const std::string home = Home();
        if (home.empty()) {
            err << KTR("kolvenar-cli: 没有 HOME，不知道把清单写到哪里\n");
            return 1;
        }
        if (uninstall)
            return UninstallUserManifests(home, out, err);
        std::error_code failed;
        // The kernel's link to the running program, so the path does not depend on how the program
        // was called or from which directory.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (failed) {
            err << KTR("kolvenar-cli: 找不到本程序的路径\n");
            return 1;
        }
        return InstallUserManifests(home, self, out, err);
    }
    if (callers.empty())
        return UsageError(err, KTR("native-host 由浏览器启动：需要扩展的来源，或 --install-user、"
                                   "--uninstall-user"));

    // A caller that is not allowed does not end the program: its whole messages are still read and
    // each gets a refusal, unparsed.
    const bool allowed = IsAllowedCaller(callers, KolvenarExtension());
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(LoadSettings(err).codePage, err, "kolvenar-cli", SettingsPath());
    // Anything written on standard output but the answers would break the browser's pipe.
    const Ended ended = ServeFrames(STDIN_FILENO, STDOUT_FILENO, [&](std::string_view body) {
        if (!allowed)
            return std::string(KTR("Kolvenar 不接受这个扩展的消息"));
        ParsedRequest parsed = ParseHostRequest(body, *codePage);
        if (!parsed.request)
            return parsed.error;
        const HostRequest& request = *parsed.request;
        // A batch is packed into one text first, as HandToWindow takes a kind and a single text
        // for all three kinds.
        return HandToWindow(request.kind, request.kind == instance::MessageKind::Batch
                                              ? instance::EncodeBatch(request.batch)
                                              : request.text);
    });
    return ended == Ended::Clean ? 0 : 1;
}

} // namespace kolvenar::cli
