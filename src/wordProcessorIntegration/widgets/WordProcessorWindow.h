#pragma once

#include <QPoint>

#include <optional>

// The word processor's window, seen from the X11 desktop through the platform's connection.
// Without X11 (Wayland, offscreen) nothing is found and nothing is raised.
class WordProcessorWindow final
{
public:
    WordProcessorWindow() = delete;

    // The centre, in root-window coordinates, of the window that has the input focus, whose
    // id goes to windowId; none without X11 or a focused window.
    static std::optional<QPoint> focusedWindowCentre(unsigned long *windowId);
    // Asks the window manager to activate and raise the window (the EWMH _NET_ACTIVE_WINDOW
    // message); 0 does nothing.
    static void activate(unsigned long windowId);
};
