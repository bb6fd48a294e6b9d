// SPDX-License-Identifier: MIT
#include "platform/qt/x11startupsequence.h"

#include "platform/instance/startupnotification.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace kolvenar {

namespace {

// Sends a startup notification "remove" message over the XCB connection that Qt already holds.
// EndStartupSequence first resolves the root window and the two message atoms, and gives up before
// sending anything if one of them fails. It then creates a throwaway window, whose id marks the
// pieces as one message, and destroys it after the last piece. The two helpers wait for the
// server's answer, and FreeReply releases the malloc'ed replies that XCB hands to its caller.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The 0 asks the server to create a name it does not know yet, so XCB_ATOM_NONE comes back only
// when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

bool EndStartupSequence(QWidget& window, const std::string& id)
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_window_t root = RootOf(connection, static_cast<xcb_window_t>(window.winId()));
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    if (root == XCB_WINDOW_NONE || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return false;
    // The protocol names each message by a window of its sender's, used for nothing else.
    const xcb_window_t sender = xcb_generate_id(connection);
    const uint32_t overrideRedirect = 1;
    // Never mapped, so nothing shows; override-redirect also tells window managers to leave it
    // alone.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    bool first = true;
    for (const std::string& piece : StartupMessagePieces(StartupRemoveMessage(id))) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        // Only the first piece carries the BEGIN type; receivers use it to tell a new message from
        // a continuation.
        event.type = first ? begin : more;
        // A format 8 event has a fixed payload of 20 bytes, and all 20 are read from the piece, so
        // each piece has to hold that many.
        std::memcpy(event.data.data8, piece.data(), sizeof(event.data.data8));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
    }
    xcb_destroy_window(connection, sender);
    // XCB buffers requests; without the flush the messages could wait until something else writes
    // to the connection.
    xcb_flush(connection);
    return true;
}

} // namespace kolvenar
