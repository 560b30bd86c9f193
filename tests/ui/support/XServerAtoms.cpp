// JUCE 7 sets WM_PROTOCOLS on every window it creates but only looks that atom
// up (it never creates it). A bare X server without a window manager has no
// such atom yet, so the first desktop window aborts the program with BadAtom.
// Before anything else runs, create the atoms JUCE looks up, on the X server
// the tests were given. The connection stays open: an X server without
// -noreset resets (and forgets its atoms) when its last client disconnects.
#if defined(__linux__)

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
struct InternWindowManagerAtoms
{
    InternWindowManagerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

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

const InternWindowManagerAtoms internAtoms;
} // namespace

#endif
