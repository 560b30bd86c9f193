/*
 * Acts as the screen's window manager by redirecting the configure and map requests of the root's
 * children to its own connection. Requests wait in that connection's queue until answer() takes
 * them: a configure request is carried out at once, while a map request only puts the window into
 * an unmapped frame. placeFrames() must follow before that window shows. The list of framed
 * windows links the two steps and tells the destructor what to hand back. X errors go to a
 * process-wide counter for as long as the object lives.
 */
#include "FramingWindowManager.h"

#include "XLibrary.h"

#include <vector>

namespace e2e
{
namespace
{
// Errors on any connection while the window manager runs: a program's window
// can go while the window manager still acts on it. Xlib's own handler would end
// the test program. The first one, selecting the root's redirection, says that
// another window manager runs.
int errorsSeen = 0;
// Xlib ignores the returned value; returning at all is what lets the program go on after an error.
int countError (Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}
} // namespace

struct FramingWindowManager::Impl
{
    struct Framed
    {
        Window window = 0;
        Window frame = 0;
        juce::Point<int> wanted; // where the window was before it was framed
        bool placed = false;
    };

    XConnection connection;
    XErrorHandler previousHandler = nullptr;
    bool managing = false;
    std::vector<Framed> framed;

    const XLibrary& x() const { return connection.x(); }
    Display* d() const { return connection.get(); }

    // The pointer refers into the vector, so it holds only until the next window is added.
    Framed* find (Window window)
    {
        for (auto& f : framed)
            if (f.window == window)
                return &f;
        return nullptr;
    }

    // The position is relative to the parent: screen coordinates for a frame, but the place inside
    // the frame for a framed window. A failed query gives an empty rectangle.
    juce::Rectangle<int> geometryOf (Window window) const
    {
        Window root = 0;
        int wx = 0, wy = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (! x().getGeometry (d(), window, &root, &wx, &wy, &width, &height, &border, &depth))
            return {};
        return { wx, wy, (int) width, (int) height };
    }

    // Moving a frame leaves the window at 0,0 within it, so the server's own notice would not give
    // the program its new screen position. The bounds passed here are therefore in root
    // coordinates.
    void tellPlace (Window window, juce::Rectangle<int> bounds) const
    {
        XEvent event {};
        auto& notice = event.xconfigure;
        notice.type = ConfigureNotify;
        notice.display = d();
        notice.event = window;
        notice.window = window;
        notice.x = bounds.getX();
        notice.y = bounds.getY();
        notice.width = bounds.getWidth();
        notice.height = bounds.getHeight();
        x().sendEvent (d(), window, False, StructureNotifyMask, &event);
    }

    void configure (const XConfigureRequestEvent& request)
    {
        auto* f = find (request.window);
        if (f == nullptr)
        {
            XWindowChanges changes {};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            // The value mask selects which of the fields filled in above the server applies, so
            // the rest have no effect.
            x().configureWindow (d(), request.window, (unsigned int) request.value_mask, &changes);
            return;
        }

        // Starting from the frame's present bounds keeps whatever the request leaves out: a frame
        // of 400 x 300 at 0,0 asked only for x 100 and y 50 ends at 100,50, still 400 x 300.
        auto bounds = geometryOf (f->frame);
        if ((request.value_mask & CWX) != 0)
            bounds.setX (request.x);
        if ((request.value_mask & CWY) != 0)
            bounds.setY (request.y);
        if ((request.value_mask & CWWidth) != 0)
            bounds.setWidth (request.width);
        if ((request.value_mask & CWHeight) != 0)
            bounds.setHeight (request.height);
        x().moveResizeWindow (d(), f->frame, bounds.getX(), bounds.getY(), (unsigned int) bounds.getWidth(),
                              (unsigned int) bounds.getHeight());
        // The window fills its frame exactly. Requests from the connection that holds the
        // redirection are not redirected, so this does not come back as a new request.
        x().moveResizeWindow (d(), f->window, 0, 0, (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight());
        tellPlace (f->window, bounds);
    }

    void frame (Window window)
    {
        if (find (window) != nullptr)
            return;
        const auto bounds = geometryOf (window);
        Framed f;
        f.window = window;
        f.wanted = bounds.getPosition();
        // X refuses windows of zero width or height, hence the minimum of 1 when the geometry is
        // empty.
        f.frame = x().createSimpleWindow (d(), connection.root(), 0, 0, (unsigned int) juce::jmax (1, bounds.getWidth()),
                                          (unsigned int) juce::jmax (1, bounds.getHeight()), 0, 0, 0);
        // Once reparented, the window is no longer a child of the root, so its later requests
        // arrive here only if the frame redirects them too.
        x().selectInput (d(), f.frame, SubstructureRedirectMask);
        // If this connection ends early, the server moves the window back to the root instead of
        // destroying it along with the frame.
        x().addToSaveSet (d(), window);
        x().reparentWindow (d(), window, f.frame, 0, 0);
        framed.push_back (f);
    }
};

FramingWindowManager::FramingWindowManager() : impl (std::make_unique<Impl>())
{
    if (impl->d() == nullptr || ! impl->x().hasWindowManagement())
        return;
    // Flushes out errors of earlier requests first, so that they are not counted as a refused
    // redirection.
    impl->x().sync (impl->d(), False);
    errorsSeen = 0;
    impl->previousHandler = impl->x().setErrorHandler (countError);
    impl->x().selectInput (impl->d(), impl->connection.root(), SubstructureRedirectMask);
    // The server lets one client at a time redirect a window's children and reports a refusal
    // asynchronously; the count can be trusted only after this round trip.
    impl->x().sync (impl->d(), False);
    impl->managing = errorsSeen == 0;
}

FramingWindowManager::~FramingWindowManager()
{
    if (impl->d() == nullptr || ! impl->x().hasWindowManagement())
        return;
    for (const auto& f : impl->framed)
    {
        // Back to the root window where the window still is; the frame goes.
        const auto at = placeOf (f.window);
        // Must come before the frame is destroyed, since destroying a frame takes its children
        // with it.
        impl->x().reparentWindow (impl->d(), f.window, impl->connection.root(), at.x, at.y);
        impl->x().destroyWindow (impl->d(), f.frame);
    }
    impl->x().selectInput (impl->d(), impl->connection.root(), NoEventMask);
    // Errors from windows that have already gone must arrive while the counting handler is still
    // installed.
    impl->x().sync (impl->d(), False);
    impl->x().setErrorHandler (impl->previousHandler);
}

bool FramingWindowManager::isValid() const noexcept { return impl->managing; }

int FramingWindowManager::answer (int maxRequests)
{
    if (! impl->managing)
        return 0;
    int answered = 0;
    impl->x().sync (impl->d(), False);
    while ((maxRequests < 0 || answered < maxRequests) && impl->x().pending (impl->d()) > 0)
    {
        XEvent event;
        impl->x().nextEvent (impl->d(), &event);
        if (event.type == ConfigureRequest)
        {
            impl->configure (event.xconfigurerequest);
            ++answered;
        }
        else if (event.type == MapRequest)
        {
            impl->frame (event.xmaprequest.window);
            ++answered;
            // Later requests stay queued: with configure, map, configure waiting, this call
            // returns 2 and the next one answers the third.
            break;
        }
    }
    impl->x().sync (impl->d(), False);
    return answered;
}

void FramingWindowManager::placeFrames()
{
    if (! impl->managing)
        return;
    const auto stateAtom = impl->x().internAtom (impl->d(), "WM_STATE", False);
    for (auto& f : impl->framed)
    {
        if (f.placed)
            continue;
        // Each frame is placed once; later moves go through configure().
        f.placed = true;
        // Size is read now rather than taken from the time of framing, so a resize answered in
        // between is kept.
        const auto size = impl->geometryOf (f.window);
        const juce::Rectangle<int> bounds { f.wanted.x, f.wanted.y, size.getWidth(), size.getHeight() };
        impl->x().moveResizeWindow (impl->d(), f.frame, bounds.getX(), bounds.getY(), (unsigned int) bounds.getWidth(),
                                    (unsigned int) bounds.getHeight());
        // Mapped inside a frame that is still hidden, the window becomes visible together with the
        // frame on the next line.
        impl->x().mapWindow (impl->d(), f.window);
        impl->x().mapWindow (impl->d(), f.frame);
        const long normalState[] { 1 /* NormalState */, 0 /* no icon window */ };
        impl->x().changeProperty (impl->d(), f.window, stateAtom, stateAtom, 32, PropModeReplace,
                                  reinterpret_cast<const unsigned char*> (normalState), 2);
        impl->tellPlace (f.window, bounds);
    }
    impl->x().sync (impl->d(), False);
}

juce::Point<int> FramingWindowManager::placeOf (unsigned long window) const
{
    if (impl->d() == nullptr || ! impl->x().hasWindowManagement())
        return {};
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Translating the window's own 0,0 into root coordinates gives the screen position whether or
    // not a frame lies in between.
    impl->x().translateCoordinates (impl->d(), (Window) window, impl->connection.root(), 0, 0, &rootX, &rootY, &child);
    return { rootX, rootY };
}
} // namespace e2e
