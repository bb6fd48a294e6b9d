// SPDX-License-Identifier: MIT
#include "platform/wayland/clipboardroute.h"

#include "platform/wayland/datacontrolwatcher.h"

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace kolvenar::wayland {

const char* const kFocusOnlyNote =
    "kolvenar: 此 Wayland 桌面既不提供 data-control 协议，也没有 XWayland："
    "只有本程序的窗口获得焦点时才能监视剪贴板。";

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
        return {ClipboardRoute::Qt, false, false};
    if (dataControl)
        return {ClipboardRoute::DataControl, false, false};
    if (facts.userPlatform.empty())
        return facts.x11Display ? RouteChoice{ClipboardRoute::XWayland, true, false}
                                : RouteChoice{ClipboardRoute::FocusOnly, false, true};
    if (facts.userPlatform.starts_with("xcb"))
        return {ClipboardRoute::XWayland, false, false};
    // The user's own platform: only a Wayland one is limited to the focused window;
    // offscreen and the like have no desktop clipboard to speak of.
    const bool waylandPlatform = facts.userPlatform.starts_with("wayland");
    return {ClipboardRoute::FocusOnly, false, waylandPlatform};
}

SessionFacts ReadSessionFacts()
{
    SessionFacts facts;
    facts.wayland = !Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland";
    facts.x11Display = !Env("DISPLAY").empty();
    facts.userPlatform = std::string(Env("QT_QPA_PLATFORM"));
    return facts;
}

std::unique_ptr<DataControlWatcher> PrepareClipboardWatching(std::ostream& err)
{
    const SessionFacts facts = ReadSessionFacts();
    if (!facts.wayland)
        return nullptr;
    std::unique_ptr<DataControlWatcher> watcher = DataControlWatcher::Start();
    const RouteChoice choice = ChooseClipboardRoute(facts, watcher != nullptr);
    // Should XWayland fail to start after all, Qt goes on with its Wayland platform.
    if (choice.useXcb)
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
    if (choice.noteFocusOnly)
        err << kFocusOnlyNote << std::endl;
    return watcher;
}

} // namespace kolvenar::wayland
