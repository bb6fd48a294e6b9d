// SPDX-License-Identifier: MIT
#include "platform/wayland/clipboardroute.h"

#include "platform/wayland/datacontrolwatcher.h"
#include "text/translate.h"

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace kolvenar::wayland {

const char* const kFocusOnlyNote =
    KTR_NOOP("kolvenar: 此 Wayland 桌面既不提供 data-control 协议，也没有 XWayland："
             "只有本程序的窗口获得焦点时才能监视剪贴板。");

const char* const kUserWaylandNote =
    KTR_NOOP("kolvenar: 此 Wayland 桌面不提供 data-control 协议，而用户设置了 "
             "QT_QPA_PLATFORM=wayland：只有本程序的窗口获得焦点时才能监视剪贴板；去掉这一设置，"
             "程序即可经 XWayland 监视剪贴板。");

namespace {

std::string_view Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

RouteChoice ChooseClipboardRoute(const SessionFacts& facts, bool dataControl)
{
    if (!facts.wayland)
        return {ClipboardRoute::Qt, false, nullptr};
    if (dataControl)
        return {ClipboardRoute::DataControl, false, nullptr};
    if (facts.userPlatform.empty())
        return facts.x11Display ? RouteChoice{ClipboardRoute::XWayland, true, nullptr}
                                : RouteChoice{ClipboardRoute::FocusOnly, false, Tr(kFocusOnlyNote)};
    if (facts.userPlatform.starts_with("xcb"))
        return {ClipboardRoute::XWayland, false, nullptr};
    // The user's own platform: only a Wayland one is limited to the focused window;
    // offscreen and the like have no desktop clipboard to speak of. With XWayland there,
    // the user's setting is what keeps the program off it.
    if (!facts.userPlatform.starts_with("wayland"))
        return {ClipboardRoute::FocusOnly, false, nullptr};
    return {ClipboardRoute::FocusOnly, false,
            Tr(facts.x11Display ? kUserWaylandNote : kFocusOnlyNote)};
}

const char* NoteForPlatformInUse(const RouteChoice& choice, std::string_view platformName)
{
    if (choice.note || choice.route == ClipboardRoute::Qt ||
        choice.route == ClipboardRoute::DataControl)
        return nullptr;
    return platformName.starts_with("wayland") ? Tr(kFocusOnlyNote) : nullptr;
}

SessionFacts ReadSessionFacts()
{
    SessionFacts facts;
    facts.wayland = !Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland";
    facts.x11Display = !Env("DISPLAY").empty();
    facts.userPlatform = std::string(Env("QT_QPA_PLATFORM"));
    return facts;
}

ClipboardWatching PrepareClipboardWatching(std::ostream& err)
{
    const SessionFacts facts = ReadSessionFacts();
    if (!facts.wayland)
        return {};
    ClipboardWatching watching;
    watching.watcher = DataControlWatcher::Start();
    watching.choice = ChooseClipboardRoute(facts, watching.watcher != nullptr);
    // Should XWayland fail to start after all, Qt goes on with its Wayland platform
    // (and NoteForPlatformInUse says so once it runs).
    if (watching.choice.useXcb)
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
    if (watching.choice.note)
        err << watching.choice.note << std::endl;
    return watching;
}

} // namespace kolvenar::wayland
