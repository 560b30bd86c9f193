// JUCE 7 sets WM_PROTOCOLS on every window it creates but only looks that atom
// up (it never creates it). A bare X server without a window manager has no
// such atom yet, so the first desktop window aborts the program with BadAtom.
// Before anything else runs, create the atoms JUCE looks up, on the X server
// the tests were given. The connection stays open: an X server without
// -noreset resets (and forgets its atoms) when its last client disconnects.
// Outside a JUCEApplication JUCE installs no X error handler either, and with
// no window manager setting a window's type fails: errors are ignored, as
// JUCE itself does inside an application.
#if defined(__linux__)

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
struct PrepareXServer
{
    PrepareXServer()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return;

        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

        if (open != nullptr && intern != nullptr)
            if (void* display = open (nullptr))
                for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                          "WM_CHANGE_STATE", "WM_STATE" })
                    intern (display, name, 0);
    }
};

const PrepareXServer prepareXServer;
} // namespace

#endif
