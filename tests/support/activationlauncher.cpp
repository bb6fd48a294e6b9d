// SPDX-License-Identifier: MIT
// What a launcher does on Wayland before it starts a program: asks the compositor for an
// activation token (xdg-activation-v1) and prints it, for the program's
// XDG_ACTIVATION_TOKEN. It then stays connected until it is ended (or the compositor
// goes), so the token is not lost with its maker. Status 1 when there is no token.
#include "xdg-activation-v1-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <wayland-client.h>

namespace {

struct State {
    xdg_activation_v1* activation = nullptr;
    std::string token;
    bool done = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* state = static_cast<State*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        state->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

void Done(void* data, xdg_activation_token_v1*, const char* token)
{
    auto* state = static_cast<State*>(data);
    state->token = token;
    state->done = true;
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    State state;
    wl_registry* registry = wl_display_get_registry(display);
    const wl_registry_listener registryListener{Global, GlobalRemove};
    wl_registry_add_listener(registry, &registryListener, &state);
    wl_display_roundtrip(display);
    if (!state.activation) {
        std::fprintf(stderr, "the compositor offers no xdg_activation_v1\n");
        return 1;
    }
    xdg_activation_token_v1* maker = xdg_activation_v1_get_activation_token(state.activation);
    const xdg_activation_token_v1_listener makerListener{Done};
    xdg_activation_token_v1_add_listener(maker, &makerListener, &state);
    xdg_activation_token_v1_set_app_id(maker, "io.github.kolvenar.Kolvenar");
    xdg_activation_token_v1_commit(maker);
    while (!state.done && wl_display_dispatch(display) >= 0) {
    }
    if (!state.done)
        return 1;
    std::printf("%s\n", state.token.c_str());
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    xdg_activation_token_v1_destroy(maker);
    xdg_activation_v1_destroy(state.activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
