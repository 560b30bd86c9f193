#include "ui/kit/NativeFocusProbe.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
// After JUCE: Xlib's macros (None, Bool, Status...) must not reach its headers.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

struct NativeFocusProbe::Server
{
    decltype (&::XOpenDisplay) openDisplay = nullptr;
    decltype (&::XCloseDisplay) closeDisplay = nullptr;
    decltype (&::XConnectionNumber) connectionNumber = nullptr;
    decltype (&::XGetInputFocus) getInputFocus = nullptr;
    decltype (&::XQueryTree) queryTree = nullptr;
    decltype (&::XQueryPointer) queryPointer = nullptr;
    decltype (&::XGetGeometry) getGeometry = nullptr;
    decltype (&::XFree) free = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XSetErrorHandler) setErrorHandler = nullptr;
    Display* display = nullptr;

    Server()
    {
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            return;
        // The library stays loaded for the process' life, as the framework's does.
        void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        load (library, openDisplay, "XOpenDisplay");
        load (library, closeDisplay, "XCloseDisplay");
        load (library, connectionNumber, "XConnectionNumber");
        load (library, getInputFocus, "XGetInputFocus");
        load (library, queryTree, "XQueryTree");
        load (library, queryPointer, "XQueryPointer");
        load (library, getGeometry, "XGetGeometry");
        load (library, free, "XFree");
        load (library, sync, "XSync");
        load (library, setErrorHandler, "XSetErrorHandler");
        if (openDisplay != nullptr && closeDisplay != nullptr && connectionNumber != nullptr && getInputFocus != nullptr
            && queryTree != nullptr && queryPointer != nullptr && getGeometry != nullptr && free != nullptr
            && sync != nullptr && setErrorHandler != nullptr)
            display = openDisplay (name);
    }

    // At exit, or when a host unloads the plug-in: a plug-in loaded again
    // opens its own, so none is left behind in the host.
    ~Server()
    {
        if (isThere())
            closeDisplay (display);
    }

    template <typename Fn>
    static void load (void* library, Fn& fn, const char* symbol)
    {
        fn = reinterpret_cast<Fn> (dlsym (library, symbol));
    }

    // Any request to a server that has gone away ends the process in Xlib's
    // I/O error handler: look at the socket first, and stop asking once it closed.
    bool isThere()
    {
        if (display == nullptr)
            return false;
        pollfd socket { connectionNumber (display), POLLIN, 0 };
        if (poll (&socket, 1, 0) > 0)
        {
            char byte = 0;
            const bool closed = (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0
                                || ((socket.revents & POLLIN) != 0
                                    && recv (socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
            if (closed)
                display = nullptr;
        }
        return display != nullptr;
    }

    // A window asked about can go away before the question arrives (a host's
    // dialog closing). Xlib reports that to one handler for the whole process,
    // and a host's (GTK 2's) ends the process on any error, also on a
    // connection that is not its own: while the probe asks, errors on its
    // connection are only counted, and anything else goes on to the handler
    // that was there. Message thread only, as the probe.
    class ErrorTrap
    {
    public:
        explicit ErrorTrap (const Server& s) : server (s)
        {
            trapped = server.display;
            errors = 0;
            previous = server.setErrorHandler (&ErrorTrap::handle);
        }
        ~ErrorTrap()
        {
            server.sync (server.display, False); // every error of the questions is in
            server.setErrorHandler (previous);
            trapped = nullptr;
        }
        bool anyError() const
        {
            server.sync (server.display, False);
            return errors > 0;
        }

    private:
        static int handle (Display* d, XErrorEvent* e)
        {
            if (d == trapped)
            {
                ++errors;
                return 0;
            }
            return previous != nullptr ? previous (d, e) : 0;
        }

        const Server& server;
        static inline Display* trapped = nullptr;
        static inline int errors = 0;
        static inline XErrorHandler previous = nullptr;
    };

    Window parentOf (Window w, Window& root) const
    {
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (queryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            free (children);
        return parent;
    }

    Keyboard keyboardFrom (Window window) const
    {
        // The window and every window holding it, up to the root.
        std::vector<Window> chain;
        Window root = 0;
        for (Window w = window; w != 0 && chain.size() < maxDepth; w = parentOf (w, root))
        {
            chain.push_back (w);
            if (w == root)
                break;
        }
        if (chain.empty() || chain.back() != root)
            return Keyboard::unknown;

        Window focus = 0;
        int revertTo = 0;
        getInputFocus (display, &focus, &revertTo);
        if (focus == None || focus == PointerRoot || focus == root)
            return Keyboard::noWindow;

        // Up from the focus window to where it meets that chain: at the window
        // itself, at a window below the root that holds it, or only at the root.
        Window ignored = 0;
        for (std::size_t depth = 0; focus != 0 && depth < maxDepth; ++depth, focus = parentOf (focus, ignored))
        {
            const auto meeting = std::find (chain.begin(), chain.end(), focus);
            if (meeting == chain.begin())
                return Keyboard::thisWindow;
            if (meeting == chain.end() - 1)
                return Keyboard::otherWindow;
            if (meeting != chain.end())
                return Keyboard::holdingWindow;
        }
        return Keyboard::unknown;
    }

    bool pointerInside (Window window) const
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0, width = 0, height = 0, border = 0, depth = 0;
        // False when the pointer is on another screen.
        if (queryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) == 0)
            return false;
        if (getGeometry (display, window, &root, &rootX, &rootY, &width, &height, &border, &depth) == 0)
            return false;
        return x >= 0 && y >= 0 && x < (int) width && y < (int) height;
    }

    static constexpr std::size_t maxDepth = 64;
};

NativeFocusProbe::Look NativeFocusProbe::look (void* nativeWindowHandle)
{
    static Server server;
    const auto window = (Window) (juce::pointer_sized_uint) nativeWindowHandle;
    Look result;
    if (window == 0 || ! server.isThere())
        return result;
    const Server::ErrorTrap trap (server);
    result.keyboard = server.keyboardFrom (window);
    result.pointerInside = server.pointerInside (window);
    if (trap.anyError())
        return {}; // a window went away while asked about: nothing is known
    return result;
}

#else

struct NativeFocusProbe::Server
{
};

NativeFocusProbe::Look NativeFocusProbe::look (void*)
{
    return {};
}

#endif
