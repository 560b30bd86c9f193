#pragma once

#include <functional>

// Where the window system's keyboard focus and pointer are, seen from one of
// this program's native windows (a component peer's handle), and the one way
// this program's value entries take the keyboard for such a window.
//
// On X11 the server is asked over a connection of this helper's own, opened on
// first use and kept until the process ends or a host unloads the plug-in,
// never over the framework's:
// a round trip on the framework's connection from outside its event handling
// pulls pending events into Xlib's queue, where the framework's loop does not
// look for them. libX11 is looked up at run time, as the framework does, so
// nothing more is linked. Elsewhere, without DISPLAY, or when the server cannot
// be asked, every answer is "unknown" and nothing is taken. Message thread only.
class NativeFocusProbe
{
public:
    enum class Keyboard
    {
        unknown,
        noWindow,      // None, PointerRoot or the root: keys go nowhere or follow the pointer
        thisWindow,    // the window itself or a window inside it
        holdingWindow, // one inside the window's own top-level window (the client window a window manager
                       // frames, or the root's or a virtual root's child) that holds the window or sits beside it
        otherWindow    // anywhere else: another program, a host's own other window or dialog, a window manager's own
    };

    struct Look
    {
        Keyboard keyboard = Keyboard::unknown;
        bool pointerInside = false; // the pointer is within the window's rectangle
    };

    static Look look (void* nativeWindowHandle);

    // Looks and, when `takes` agrees, gives the window the keyboard, as one step
    // the X server takes with every other program held still: no window can
    // take the keyboard between the look and the request. `takes` runs while
    // they are held, so it must not wait on any other connection to the server
    // (the framework's included). True when the window has the keyboard after it.
    // With `askAgainIfHeld`, a window that has the keyboard asks for it again at
    // the present time: a request stamped earlier (a host settling the same
    // click) that arrives afterwards is then ignored.
    static bool takeKeyboardIf (void* nativeWindowHandle, const std::function<bool (const Look&)>& takes,
                                bool askAgainIfHeld = false);

    // While one lives, the X server ignores every request the framework makes
    // to give the window the keyboard. The framework asks for it whenever a
    // component of a window that has not got the keyboard takes the focus, with
    // no time on the request (it takes the window's _NET_WM_USER_TIME, which it
    // never sets), and such a request wins against any window that took the
    // keyboard before it arrived. Here it carries a time older than any focus
    // change, which the server ignores: the framework then moves its own focus
    // only where the window really has the keyboard.
    class FocusRequestsIgnored
    {
    public:
        explicit FocusRequestsIgnored (void* nativeWindowHandle);
        ~FocusRequestsIgnored();

    private:
        unsigned long window = 0;
        bool restore = false;
        long previous = 0;
        bool hadPrevious = false;

        FocusRequestsIgnored (const FocusRequestsIgnored&) = delete;
        FocusRequestsIgnored& operator= (const FocusRequestsIgnored&) = delete;
    };

    // Events the server sent this helper's connection that are still unread
    // (it reads and drops them each time it is used); for tests.
    static int unreadEvents();

private:
    struct Server;
    static Server& server();
};
