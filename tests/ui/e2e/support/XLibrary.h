#pragma once

// The few Xlib and XTest functions the end-to-end tests call, looked up at run
// time like JUCE does, so the test programs link no X library themselves.
// Include only from .cpp files: Xlib's macros (None, Bool, KeyPress...) clash
// with JUCE names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace e2e
{
struct XLibrary
{
    decltype (&::XOpenDisplay) openDisplay = nullptr;
    decltype (&::XCloseDisplay) closeDisplay = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XFlush) flush = nullptr;
    decltype (&::XDefaultScreen) defaultScreen = nullptr;
    decltype (&::XRootWindow) rootWindow = nullptr;
    decltype (&::XStringToKeysym) stringToKeysym = nullptr;
    decltype (&::XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&::XQueryPointer) queryPointer = nullptr;
    decltype (&::XSetInputFocus) setInputFocus = nullptr;
    decltype (&::XGetInputFocus) getInputFocus = nullptr;
    decltype (&::XGetImage) getImage = nullptr;
    decltype (&::XDisplayWidth) displayWidth = nullptr;
    decltype (&::XDisplayHeight) displayHeight = nullptr;
    decltype (&::XQueryTree) queryTree = nullptr;
    decltype (&::XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype (&::XResizeWindow) resizeWindow = nullptr;
    decltype (&::XFree) free = nullptr;
    decltype (&::XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype (&::XMapWindow) mapWindow = nullptr;
    decltype (&::XDestroyWindow) destroyWindow = nullptr;
    decltype (&::XSelectInput) selectInput = nullptr;
    decltype (&::XPending) pending = nullptr;
    decltype (&::XNextEvent) nextEvent = nullptr;
    // For a window manager of a test's own, and a host window that hides.
    decltype (&::XUnmapWindow) unmapWindow = nullptr;
    decltype (&::XReparentWindow) reparentWindow = nullptr;
    decltype (&::XConfigureWindow) configureWindow = nullptr;
    decltype (&::XMoveResizeWindow) moveResizeWindow = nullptr;
    decltype (&::XSendEvent) sendEvent = nullptr;
    decltype (&::XAddToSaveSet) addToSaveSet = nullptr;
    decltype (&::XInternAtom) internAtom = nullptr;
    decltype (&::XChangeProperty) changeProperty = nullptr;
    decltype (&::XGetGeometry) getGeometry = nullptr;
    decltype (&::XTranslateCoordinates) translateCoordinates = nullptr;
    decltype (&::XSetErrorHandler) setErrorHandler = nullptr;
    decltype (&::XGetPointerMapping) getPointerMapping = nullptr;
    decltype (&::XSetPointerMapping) setPointerMapping = nullptr;
    decltype (&::XTestQueryExtension) testQueryExtension = nullptr;
    decltype (&::XTestFakeMotionEvent) fakeMotion = nullptr;
    decltype (&::XTestFakeButtonEvent) fakeButton = nullptr;
    decltype (&::XTestFakeKeyEvent) fakeKey = nullptr;

    // Loaded once per process; null members when a library is missing.
    static const XLibrary& get();

    bool hasCore() const noexcept;
    bool hasTest() const noexcept;
    bool hasWindowManagement() const noexcept;
};

// One connection to the X server named by DISPLAY, closed with the object.
class XConnection
{
public:
    XConnection();
    ~XConnection();

    XConnection (const XConnection&) = delete;
    XConnection& operator= (const XConnection&) = delete;

    Display* get() const noexcept { return display; }
    Window root() const noexcept { return rootWindow; }
    const XLibrary& x() const noexcept { return lib; }

private:
    const XLibrary& lib;
    Display* display = nullptr;
    Window rootWindow = 0;
};
} // namespace e2e
