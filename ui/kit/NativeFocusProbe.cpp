#include "ui/kit/NativeFocusProbe.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
// After JUCE: Xlib's macros (None, Bool, Status...) must not reach its headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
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
    decltype (&::XSetInputFocus) setInputFocus = nullptr;
    decltype (&::XQueryTree) queryTree = nullptr;
    decltype (&::XQueryPointer) queryPointer = nullptr;
    decltype (&::XGetGeometry) getGeometry = nullptr;
    decltype (&::XInternAtom) internAtom = nullptr;
    decltype (&::XGetWindowProperty) getWindowProperty = nullptr;
    decltype (&::XChangeProperty) changeProperty = nullptr;
    decltype (&::XDeleteProperty) deleteProperty = nullptr;
    decltype (&::XGrabServer) grabServer = nullptr;
    decltype (&::XUngrabServer) ungrabServer = nullptr;
    decltype (&::XEventsQueued) eventsQueued = nullptr;
    decltype (&::XNextEvent) nextEvent = nullptr;
    decltype (&::XFree) free = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XSetErrorHandler) setErrorHandler = nullptr;
    Display* display = nullptr;
    Atom wmState = None, virtualRoot = None, userTime = None;

    Server()
    {
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            return;
        // The library stays loaded for the process' life, as the framework's does.
        void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        const bool loaded = load (library, openDisplay, "XOpenDisplay") && load (library, closeDisplay, "XCloseDisplay")
                            && load (library, connectionNumber, "XConnectionNumber")
                            && load (library, getInputFocus, "XGetInputFocus")
                            && load (library, setInputFocus, "XSetInputFocus") && load (library, queryTree, "XQueryTree")
                            && load (library, queryPointer, "XQueryPointer") && load (library, getGeometry, "XGetGeometry")
                            && load (library, internAtom, "XInternAtom")
                            && load (library, getWindowProperty, "XGetWindowProperty")
                            && load (library, changeProperty, "XChangeProperty")
                            && load (library, deleteProperty, "XDeleteProperty")
                            && load (library, grabServer, "XGrabServer") && load (library, ungrabServer, "XUngrabServer")
                            && load (library, eventsQueued, "XEventsQueued") && load (library, nextEvent, "XNextEvent")
                            && load (library, free, "XFree") && load (library, sync, "XSync")
                            && load (library, setErrorHandler, "XSetErrorHandler");
        if (loaded)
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
    static bool load (void* library, Fn& fn, const char* symbol)
    {
        fn = reinterpret_cast<Fn> (dlsym (library, symbol));
        return fn != nullptr;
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

    // The server sends every client some events whether it asked or not
    // (MappingNotify when a keyboard or the pointer buttons are mapped anew).
    // Nothing here wants them: they are read and dropped, without waiting, so
    // they do not pile up in Xlib's queue for the life of the process.
    void dropEvents() const
    {
        XEvent event;
        while (eventsQueued (display, QueuedAfterReading) > 0)
            nextEvent (display, &event);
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

    // While it lives, the server serves this connection alone. Nothing may wait
    // on another connection meanwhile: that wait would never end.
    class ServerHeld
    {
    public:
        explicit ServerHeld (const Server& s) : server (s) { server.grabServer (server.display); }
        ~ServerHeld()
        {
            server.ungrabServer (server.display);
            server.sync (server.display, False);
        }

    private:
        const Server& server;
    };

    Atom atom (Atom& cached, const char* name, bool create)
    {
        // An atom no client has made yet is on no window: asked again next time.
        if (cached == None)
            cached = internAtom (display, name, create ? False : True);
        return cached;
    }

    // The type of a property (None where the window has none) and, when it is
    // one 32-bit item of the type wanted, that item (a window, a cardinal).
    Atom propertyType (Window w, Atom property, Atom wanted, long* item) const
    {
        if (property == None)
            return None;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (getWindowProperty (display, w, property, 0, item != nullptr ? 1 : 0, False, wanted, &type, &format, &count,
                               &after, &data)
            != Success)
            type = None;
        const bool isItem = item != nullptr && type == wanted && format == 32 && count == 1 && data != nullptr;
        if (isItem)
            std::memcpy (item, data, sizeof (long)); // Xlib hands 32-bit items over as longs
        if (data != nullptr)
            free (data);
        return item == nullptr || isItem ? type : None;
    }

    bool hasProperty (Window w, Atom property) const { return propertyType (w, property, AnyPropertyType, nullptr) != None; }

    bool readLong (Window w, Atom property, Atom wanted, long& value) const
    {
        return propertyType (w, property, wanted, &value) != None;
    }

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

    // Where in the chain from the window up to the root its own top-level
    // window is: the nearest with WM_STATE (the client window a window manager
    // frames); where no window manager marked one, the root's child, or the
    // child of a virtual root (__SWM_VROOT on the root's child names it), in
    // which such a window manager puts every top-level window.
    std::size_t topLevelIn (const std::vector<Window>& chain)
    {
        if (chain.size() < 2)
            return 0;
        atom (wmState, "WM_STATE", false);
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            if (hasProperty (chain[i], wmState))
                return i;

        std::size_t top = chain.size() - 2;
        long named = 0;
        if (readLong (chain[top], atom (virtualRoot, "__SWM_VROOT", false), XA_WINDOW, named))
        {
            const auto vroot = std::find (chain.begin(), chain.end() - 1, (Window) named);
            if (vroot != chain.begin() && vroot != chain.end() - 1)
                top = (std::size_t) (vroot - chain.begin()) - 1;
        }
        return top;
    }

    Keyboard keyboardFrom (Window window)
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
        // itself, within its own top-level window, or only above that (the
        // root, a virtual root, a window manager's frame).
        const auto topLevel = topLevelIn (chain);
        Window ignored = 0;
        for (std::size_t depth = 0; focus != 0 && depth < maxDepth; ++depth, focus = parentOf (focus, ignored))
        {
            const auto meeting = std::find (chain.begin(), chain.end(), focus);
            if (meeting == chain.end())
                continue;
            const auto at = (std::size_t) (meeting - chain.begin());
            return at == 0 ? Keyboard::thisWindow : at <= topLevel ? Keyboard::holdingWindow : Keyboard::otherWindow;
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

    Look lookFrom (Window window)
    {
        const ErrorTrap trap (*this);
        Look result;
        result.keyboard = keyboardFrom (window);
        result.pointerInside = pointerInside (window);
        if (trap.anyError())
            return {}; // a window went away while asked about: nothing is known
        return result;
    }

    static constexpr std::size_t maxDepth = 64;
};

NativeFocusProbe::Server& NativeFocusProbe::server()
{
    static Server server;
    return server;
}

namespace
{
Window windowOf (void* nativeWindowHandle)
{
    return (Window) (juce::pointer_sized_uint) nativeWindowHandle;
}
} // namespace

NativeFocusProbe::Look NativeFocusProbe::look (void* nativeWindowHandle)
{
    auto& server = NativeFocusProbe::server();
    const auto window = windowOf (nativeWindowHandle);
    if (window == 0 || ! server.isThere())
        return {};
    const auto result = server.lookFrom (window);
    server.dropEvents();
    return result;
}

bool NativeFocusProbe::takeKeyboardIf (void* nativeWindowHandle, const std::function<bool (const Look&)>& takes,
                                       bool askAgainIfHeld)
{
    auto& server = NativeFocusProbe::server();
    const auto window = windowOf (nativeWindowHandle);
    if (window == 0 || ! server.isThere())
    {
        takes ({});
        return false;
    }

    bool has = false;
    {
        // The server decides the look and the request as one: a window manager
        // or another program that gives another window the keyboard does so
        // before the look, which then tells of it, or after the request, and wins.
        const Server::ServerHeld held (server);
        const auto look = server.lookFrom (window);
        if (takes (look) && look.keyboard != Keyboard::unknown)
        {
            const Server::ErrorTrap trap (server);
            if (look.keyboard != Keyboard::thisWindow || askAgainIfHeld)
                server.setInputFocus (server.display, window, RevertToParent, CurrentTime);
            has = ! trap.anyError(); // the window went away or was hidden meanwhile
        }
    }
    server.dropEvents();
    return has;
}

NativeFocusProbe::FocusRequestsIgnored::FocusRequestsIgnored (void* nativeWindowHandle)
{
    auto& server = NativeFocusProbe::server();
    const auto w = windowOf (nativeWindowHandle);
    if (w == 0 || ! server.isThere())
        return;
    const auto property = server.atom (server.userTime, "_NET_WM_USER_TIME", true);
    if (property == None)
        return;
    {
        const Server::ErrorTrap trap (server);
        hadPrevious = server.readLong (w, property, XA_CARDINAL, previous);
        // 1 ms: before the last focus change the server has seen (or, with its
        // clock past half its range, after the present): ignored either way.
        const long stale = 1;
        server.changeProperty (server.display, w, property, XA_CARDINAL, 32, PropModeReplace,
                               reinterpret_cast<const unsigned char*> (&stale), 1);
        // Synced: the framework's next look at the property, on its own connection, finds it.
        if (! trap.anyError())
        {
            window = (unsigned long) w;
            restore = true;
        }
    }
    server.dropEvents();
}

NativeFocusProbe::FocusRequestsIgnored::~FocusRequestsIgnored()
{
    auto& server = NativeFocusProbe::server();
    if (! restore || ! server.isThere())
        return;
    {
        const Server::ErrorTrap trap (server);
        if (hadPrevious)
            server.changeProperty (server.display, (Window) window, server.userTime, XA_CARDINAL, 32, PropModeReplace,
                                   reinterpret_cast<const unsigned char*> (&previous), 1);
        else
            server.deleteProperty (server.display, (Window) window, server.userTime);
    }
    server.dropEvents();
}

int NativeFocusProbe::unreadEvents()
{
    auto& server = NativeFocusProbe::server();
    return server.isThere() ? server.eventsQueued (server.display, QueuedAfterReading) : 0;
}

#else

struct NativeFocusProbe::Server
{
};

NativeFocusProbe::Look NativeFocusProbe::look (void*)
{
    return {};
}

bool NativeFocusProbe::takeKeyboardIf (void*, const std::function<bool (const Look&)>& takes)
{
    takes ({});
    return false;
}

NativeFocusProbe::FocusRequestsIgnored::FocusRequestsIgnored (void*) {}
NativeFocusProbe::FocusRequestsIgnored::~FocusRequestsIgnored() = default;

int NativeFocusProbe::unreadEvents()
{
    return 0;
}

#endif
