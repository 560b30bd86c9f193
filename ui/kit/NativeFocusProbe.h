#pragma once

// Where the window system's keyboard focus and pointer are, seen from one of
// this program's native windows (a component peer's handle).
//
// On X11 the server is asked over a connection of this helper's own, opened on
// first use and kept until the process ends or a host unloads the plug-in,
// never over the framework's:
// a round trip on the framework's connection from outside its event handling
// pulls pending events into Xlib's queue, where the framework's loop does not
// look for them. libX11 is looked up at run time, as the framework does, so
// nothing more is linked. Elsewhere, without DISPLAY, or when the server cannot
// be asked, every answer is "unknown". Message thread only.
class NativeFocusProbe
{
public:
    enum class Keyboard
    {
        unknown,
        noWindow,      // None, PointerRoot or the root: keys go nowhere or follow the pointer
        thisWindow,    // the window itself or a window inside it
        holdingWindow, // one that holds the window (an XEmbed host's), or another inside the same top-level window
        otherWindow    // another top-level window: another program, or a host's own other window or dialog
    };

    struct Look
    {
        Keyboard keyboard = Keyboard::unknown;
        bool pointerInside = false; // the pointer is within the window's rectangle
    };

    static Look look (void* nativeWindowHandle);

private:
    struct Server;
};
