#include "WordProcessorWindow.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#if QT_CONFIG(xcb)
namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *value)
{
    return Reply<T>(value, &std::free);
}

} // namespace
#endif

std::optional<QPoint> WordProcessorWindow::focusedWindowCentre(unsigned long *windowId)
{
#if QT_CONFIG(xcb)
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const auto focus
        = reply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    const xcb_window_t window = focus->focus;
    const auto geometry
        = reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    const auto origin = reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    if (windowId)
        *windowId = window;
    return QPoint(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2);
#else
    Q_UNUSED(windowId);
    return std::nullopt;
#endif
}

void WordProcessorWindow::activate(unsigned long windowId)
{
#if QT_CONFIG(xcb)
    xcb_connection_t *connection = x11Connection();
    if (!connection || windowId == 0)
        return;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    const auto atom = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, sizeof(name) - 1, name), nullptr));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!atom || !screen)
        return;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(windowId);
    event.type = atom->atom;
    event.data.data32[0] = 1; // the request comes from an application
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, false, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
#else
    Q_UNUSED(windowId);
#endif
}
