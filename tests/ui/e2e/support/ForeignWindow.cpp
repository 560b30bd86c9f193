/*
 * Creates a window with a 1 x 1 child on a separate X connection and counts the key presses that
 * reach this connection. The constructor leaves both window ids at 0 when there is no display, and
 * the methods that talk to the server return early on that 0. Requests are followed by a sync, so
 * the server has carried them out before the caller goes on.
 */
#include "ForeignWindow.h"

#include "XLibrary.h"

#include <X11/Xatom.h>

namespace e2e
{
struct ForeignWindow::Impl
{
    XConnection connection;
    Window window = 0;
    Window focus = 0;
    int keys = 0;

    const XLibrary& x() const { return connection.x(); }
    Display* d() const { return connection.get(); }

    Window make (Window parent, juce::Rectangle<int> area, unsigned long background) const
    {
        const auto w = x().createSimpleWindow (d(), parent, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                               (unsigned int) area.getHeight(), 0, 0, background);
        // Selected before mapping and on both windows: a key press is reported on the focus window
        // itself, and so counted once.
        x().selectInput (d(), w, KeyPressMask);
        x().mapWindow (d(), w);
        return w;
    }
};

ForeignWindow::ForeignWindow (juce::Rectangle<int> area, unsigned long parent) : impl (std::make_unique<Impl>())
{
    if (impl->d() == nullptr)
        return;
    impl->window = impl->make (parent != 0 ? (Window) parent : impl->connection.root(), area, 0x304050);
    impl->focus = impl->make (impl->window, { 0, 0, 1, 1 }, 0);
    impl->x().sync (impl->d(), False);
}

ForeignWindow::~ForeignWindow()
{
    if (impl->window != 0)
    {
        // Destroying the outer window also destroys the focus window inside it.
        impl->x().destroyWindow (impl->d(), impl->window);
        impl->x().sync (impl->d(), False);
    }
}

bool ForeignWindow::isValid() const noexcept { return impl->window != 0; }

unsigned long ForeignWindow::window() const noexcept { return impl->window; }

unsigned long ForeignWindow::focusWindow() const noexcept { return impl->focus; }

void ForeignWindow::markAsClient()
{
    if (impl->window == 0)
        return;
    const auto state = impl->x().internAtom (impl->d(), "WM_STATE", False);
    // Xlib takes format 32 property data as an array of long, also where long has 64 bits.
    const long normalStateNoIcon[] { NormalState, 0 };
    impl->x().changeProperty (impl->d(), impl->window, state, state, 32, PropModeReplace,
                              reinterpret_cast<const unsigned char*> (normalStateNoIcon), 2);
    impl->x().sync (impl->d(), False);
}

void ForeignWindow::markAsVirtualRoot()
{
    if (impl->window == 0)
        return;
    const long self = (long) impl->window;
    impl->x().changeProperty (impl->d(), impl->window, impl->x().internAtom (impl->d(), "__SWM_VROOT", False), XA_WINDOW,
                              32, PropModeReplace, reinterpret_cast<const unsigned char*> (&self), 1);
    impl->x().sync (impl->d(), False);
}

int ForeignWindow::keysReceived()
{
    if (impl->window == 0)
        return 0;
    // The round trip brings in key presses the server has already sent; False keeps them in the
    // queue for the loop below.
    impl->x().sync (impl->d(), False);
    while (impl->x().pending (impl->d()) > 0)
    {
        XEvent event;
        impl->x().nextEvent (impl->d(), &event);
        // Other events, such as a keyboard mapping notice, can arrive unselected and are dropped.
        // The total carries over between calls: two presses, then one more, give 2 and then 3.
        if (event.type == KeyPress)
            ++impl->keys;
    }
    return impl->keys;
}

void ForeignWindow::setShown (bool shown)
{
    if (impl->window == 0 || impl->x().unmapWindow == nullptr)
        return;
    if (shown)
        impl->x().mapWindow (impl->d(), impl->window);
    else
        impl->x().unmapWindow (impl->d(), impl->window);
    impl->x().sync (impl->d(), False);
}
} // namespace e2e
