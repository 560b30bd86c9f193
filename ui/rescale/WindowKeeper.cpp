#include "ui/rescale/WindowKeeper.h"

#include "ui/rescale/ScreenFit.h"
#include "ui/rescale/ShownOnDesktop.h"

namespace tobRescale
{
WindowKeeper::WindowKeeper (UserAreaFor areaFor, PutBeforeShowing put)
    : userAreaFor (std::move (areaFor)), putBeforeShowing (std::move (put))
{
    jassert (userAreaFor != nullptr);
}

WindowKeeper::~WindowKeeper()
{
    watch (nullptr);
}

void WindowKeeper::watch (juce::Component* window)
{
    if (window == watched.getComponent())
        return;
    if (auto* old = watched.getComponent())
        old->removeComponentListener (this);
    watched = window;
    if (window != nullptr)
    {
        window->addComponentListener (this);
        putBeforeShowingWhereItIs (*window);
    }
}

void WindowKeeper::componentMovedOrResized (juce::Component& window, bool wasMoved, bool wasResized)
{
    if (! isShownOnDesktop (window))
    {
        if (wasMoved)
            putBeforeShowingWhereItIs (window);
        return;
    }

    // A move is left alone: made by the user, or the window system's answer to
    // a request (some window managers put a frame they do not report where the
    // window was asked to go); answering it would undo what the user did.
    if (wasResized)
        keep();
}

void WindowKeeper::putBeforeShowingWhereItIs (juce::Component& window)
{
    // Sized for the display where it will show before the window system ever
    // hears of another size: a size changed while a window manager is still
    // answering the window's first requests can come back from it later and
    // stay.
    if (putBeforeShowing == nullptr || isShownOnDesktop (window))
        return;
    const auto area = userAreaAtCorner (window.getBounds());
    if (! area.has_value())
        return;
    putBeforeShowing (*area);

    // And placed for that size: a window first shown where it runs off the
    // display depends on the window manager taking the move that follows, and
    // on a busy machine one can answer it late with the first place, which
    // then stays (the keeper leaves moves of a shown window alone).
    if (const auto position = requestFor (window.getBounds(), {}, area))
        window.setTopLeftPosition (*position);
}

void WindowKeeper::componentVisibilityChanged (juce::Component& window)
{
    if (isShownOnDesktop (window))
        keep();
}

void WindowKeeper::componentBeingDeleted (juce::Component& window)
{
    if (&window == watched.getComponent())
        watch (nullptr);
}

std::optional<juce::Point<int>> WindowKeeper::requestFor (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                                          std::optional<juce::Rectangle<int>> userArea) noexcept
{
    if (! userArea.has_value() || userArea->isEmpty())
        return {};
    const auto placed = placeInUserArea (window, frame, *userArea).getPosition();
    if (placed == window.getPosition())
        return {};
    return placed;
}

void WindowKeeper::keep()
{
    auto* window = watched.getComponent();
    if (window == nullptr || ! window->isOnDesktop() || ! isShownOnDesktop (*window))
        return;

    // The frame, where the window system reports one (none for a window that
    // draws its own title bar).
    juce::BorderSize<int> frame;
    if (auto* peer = window->getPeer())
        if (const auto reported = peer->getFrameSizeIfPresent())
            frame = *reported;

    const auto bounds = window->getBounds();
    if (const auto position = requestFor (bounds, frame, userAreaAtCorner (frame.addedTo (bounds))))
        window->setTopLeftPosition (*position);
}

std::optional<juce::Rectangle<int>> WindowKeeper::userAreaAtCorner (juce::Rectangle<int> framed) const
{
    // A window grows and shrinks from its top-left corner: the display that
    // shows that corner is the one it is on.
    return userAreaFor (framed.withSize (1, 1));
}
} // namespace tobRescale
