/*
 * Loads Xlib and XTest at run time and opens display connections through the loaded functions. One
 * shared table of function pointers is filled on first use, and the has...() checks tell which
 * groups of it can be called. XConnection looks at the core group before it opens the display, so
 * code holding a non-null display may use that group freely. The XTest and window management
 * groups need their own check.
 */
#include "XLibrary.h"

#include <cstdlib>
#include <dlfcn.h>

namespace e2e
{
namespace
{
template <typename Fn>
void load (void* library, Fn& fn, const char* name)
{
    // With no library the pointer is left as it was; with a library that lacks the symbol, dlsym
    // sets it to null. A missing function shows up only in the checks below, so a new entry needs
    // a place in one of them.
    if (library != nullptr)
        fn = reinterpret_cast<Fn> (dlsym (library, name));
}
} // namespace

const XLibrary& XLibrary::get()
{
    // A static local is initialised once, even when several threads get here together. The
    // libraries are never closed, so the pointers stay valid until the program ends.
    static const XLibrary lib = [] {
        XLibrary l;
        // RTLD_NOW resolves all symbols at once, so an unusable library fails here and not at a
        // later call. RTLD_GLOBAL lets libraries loaded afterwards use its symbols.
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void* xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        load (x11, l.openDisplay, "XOpenDisplay");
        load (x11, l.closeDisplay, "XCloseDisplay");
        load (x11, l.sync, "XSync");
        load (x11, l.flush, "XFlush");
        load (x11, l.defaultScreen, "XDefaultScreen");
        load (x11, l.rootWindow, "XRootWindow");
        load (x11, l.stringToKeysym, "XStringToKeysym");
        load (x11, l.keysymToKeycode, "XKeysymToKeycode");
        load (x11, l.queryPointer, "XQueryPointer");
        load (x11, l.setInputFocus, "XSetInputFocus");
        load (x11, l.getInputFocus, "XGetInputFocus");
        load (x11, l.getImage, "XGetImage");
        load (x11, l.displayWidth, "XDisplayWidth");
        load (x11, l.displayHeight, "XDisplayHeight");
        load (x11, l.queryTree, "XQueryTree");
        load (x11, l.getWindowAttributes, "XGetWindowAttributes");
        load (x11, l.resizeWindow, "XResizeWindow");
        load (x11, l.free, "XFree");
        load (x11, l.createSimpleWindow, "XCreateSimpleWindow");
        load (x11, l.mapWindow, "XMapWindow");
        load (x11, l.destroyWindow, "XDestroyWindow");
        load (x11, l.selectInput, "XSelectInput");
        load (x11, l.pending, "XPending");
        load (x11, l.nextEvent, "XNextEvent");
        load (x11, l.unmapWindow, "XUnmapWindow");
        load (x11, l.reparentWindow, "XReparentWindow");
        load (x11, l.configureWindow, "XConfigureWindow");
        load (x11, l.moveResizeWindow, "XMoveResizeWindow");
        load (x11, l.sendEvent, "XSendEvent");
        load (x11, l.addToSaveSet, "XAddToSaveSet");
        load (x11, l.internAtom, "XInternAtom");
        load (x11, l.changeProperty, "XChangeProperty");
        load (x11, l.getGeometry, "XGetGeometry");
        load (x11, l.translateCoordinates, "XTranslateCoordinates");
        load (x11, l.setErrorHandler, "XSetErrorHandler");
        load (x11, l.getPointerMapping, "XGetPointerMapping");
        load (x11, l.setPointerMapping, "XSetPointerMapping");
        // These come from the separate libXtst. If it can't be loaded, screen reading and focus
        // calls still work and only hasTest() turns false.
        load (xtst, l.testQueryExtension, "XTestQueryExtension");
        load (xtst, l.fakeMotion, "XTestFakeMotionEvent");
        load (xtst, l.fakeButton, "XTestFakeButtonEvent");
        load (xtst, l.fakeKey, "XTestFakeKeyEvent");
        return l;
    }();
    return lib;
}

bool XLibrary::hasCore() const noexcept
{
    // All or nothing: one missing function means that XConnection opens no display at all, even
    // for a caller who would not use that function.
    return openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && flush != nullptr
           && defaultScreen != nullptr && rootWindow != nullptr && stringToKeysym != nullptr
           && keysymToKeycode != nullptr && queryPointer != nullptr && setInputFocus != nullptr
           && getInputFocus != nullptr && queryTree != nullptr && getWindowAttributes != nullptr
           && resizeWindow != nullptr && free != nullptr && getImage != nullptr && displayWidth != nullptr && displayHeight != nullptr
           && createSimpleWindow != nullptr && mapWindow != nullptr && destroyWindow != nullptr && selectInput != nullptr
           && pending != nullptr && nextEvent != nullptr && internAtom != nullptr && changeProperty != nullptr
           && getPointerMapping != nullptr && setPointerMapping != nullptr;
}

bool XLibrary::hasTest() const noexcept
{
    // Covers the client functions only; whether the server has the extension takes a query over an
    // open connection.
    return testQueryExtension != nullptr && fakeMotion != nullptr && fakeButton != nullptr && fakeKey != nullptr;
}

bool XLibrary::hasWindowManagement() const noexcept
{
    return hasCore() && unmapWindow != nullptr && reparentWindow != nullptr && configureWindow != nullptr
           && moveResizeWindow != nullptr && sendEvent != nullptr && addToSaveSet != nullptr && internAtom != nullptr
           && changeProperty != nullptr && getGeometry != nullptr && translateCoordinates != nullptr
           && setErrorHandler != nullptr;
}

XConnection::XConnection() : lib (XLibrary::get())
{
    const char* name = std::getenv ("DISPLAY");
    // Without a display name or the core functions nothing is opened, and users find out by
    // testing get() for null.
    if (name == nullptr || *name == 0 || ! lib.hasCore())
        return;
    display = lib.openDisplay (name);
    // XOpenDisplay returns null when it can't connect, and the root window can be looked up only
    // on an open display.
    if (display != nullptr)
        rootWindow = lib.rootWindow (display, lib.defaultScreen (display));
}

XConnection::~XConnection()
{
    // Closing the connection also makes the server destroy the windows created through it, such as
    // the one RealInput uses as another program.
    if (display != nullptr)
        lib.closeDisplay (display);
}
} // namespace e2e
