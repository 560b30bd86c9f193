#include "ui/rescale/WindowKeeper.h"

#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/ScreenFit.h"

namespace tobRescale
{
WindowKeeper::WindowKeeper (UserAreaFor areaFor) : userAreaFor (std::move (areaFor))
{
    jassert (userAreaFor != nullptr);
}

WindowKeeper::~WindowKeeper()
{
    stopTimer();
    watch (nullptr);
}

void WindowKeeper::watch (juce::Component* window)
{
    if (window == watched.getComponent())
        return;
    if (auto* old = watched.getComponent())
        old->removeComponentListener (this);
    stopPlacing();
    watched = window;
    if (window != nullptr)
        window->addComponentListener (this);
}

bool WindowKeeper::isPlacing() const
{
    return (int) (placingUntil - juce::Time::getMillisecondCounter()) > 0;
}

void WindowKeeper::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
    {
        place();
        return;
    }
    // A move alone is left alone (a window the user drags partly off the screen
    // stays there), but for the window system's answer to a request, soon after
    // it: judged once the window has stopped moving.
    if (! isPlacing())
        return;
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        stopPlacing();   // the user is dragging the window
    else
        startTimer (layout::windowSettleMs);
}

void WindowKeeper::stopPlacing()
{
    stopTimer();
    placingUntil = juce::Time::getMillisecondCounter();
}

void WindowKeeper::componentVisibilityChanged (juce::Component& window)
{
    if (window.isShowing())
        place();
}

void WindowKeeper::componentBeingDeleted (juce::Component& window)
{
    if (&window == watched.getComponent())
        watch (nullptr);
}

void WindowKeeper::place()
{
    auto* window = watched.getComponent();
    if (window == nullptr || ! window->isOnDesktop() || ! window->isShowing())
        return;

    // The frame, where the window system reports one (none for a window that
    // draws its own title bar).
    juce::BorderSize<int> frame;
    if (auto* peer = window->getPeer())
        if (const auto reported = peer->getFrameSizeIfPresent())
            frame = *reported;

    // Shown or resized just now: the window system was asked for this place.
    const auto bounds = window->getBounds();
    requested = earlier = bounds.getPosition();
    intended = requested;
    // A window grows and shrinks from its top-left corner: the display that
    // shows that corner is the one it is on.
    if (const auto area = userAreaFor (frame.addedTo (bounds).withSize (1, 1)); area.has_value() && ! area->isEmpty())
        intended = placeInUserArea (bounds, frame, *area).getPosition();

    stopTimer();
    corrections = 0;
    placingUntil = juce::Time::getMillisecondCounter() + (juce::uint32) layout::windowPlacingMs;
    if (intended != requested)
        request (intended);
}

void WindowKeeper::request (juce::Point<int> position)
{
    earlier = requested;
    requested = position;
    if (auto* window = watched.getComponent())
        window->setTopLeftPosition (position);
}

WindowKeeper::Answer WindowKeeper::judge (juce::Point<int> before, juce::Point<int> asked, juce::Point<int> wanted,
                                          juce::Point<int> actual) noexcept
{
    const auto withinAFrame = [] (juce::Point<int> offset) {
        return std::abs (offset.x) <= layout::windowFrameMax && std::abs (offset.y) <= layout::windowFrameMax;
    };
    if (actual == asked)
        return { Answer::Kind::waiting, {} };
    if (actual == wanted)
        return { Answer::Kind::placed, {} };
    // A window manager that puts the frame where the window was asked to go
    // misplaces it by the frame's size, and does so again for the next request:
    // asking for the wanted place less that offset lands the window on it.
    const auto offset = actual - asked;
    if (withinAFrame (offset))
        return { Answer::Kind::misplaced, wanted - offset };
    // The answer to the request before, with this one's still to come.
    if (withinAFrame (actual - before))
        return { Answer::Kind::waiting, {} };
    return { Answer::Kind::movedAway, {} };
}

void WindowKeeper::timerCallback()
{
    stopTimer();
    auto* window = watched.getComponent();
    if (window == nullptr || ! window->isShowing())
        return;

    const auto answer = judge (earlier, requested, intended, window->getPosition());
    if (answer.kind == Answer::Kind::waiting)
        return;
    // A few corrections at most, so a window manager that places windows its
    // own way (a tiling one) is not fought.
    if (answer.kind != Answer::Kind::misplaced || corrections >= layout::windowCorrections)
    {
        stopPlacing();
        return;
    }
    ++corrections;
    placingUntil = juce::Time::getMillisecondCounter() + (juce::uint32) layout::windowPlacingMs;
    request (answer.askFor);
}
} // namespace tobRescale
