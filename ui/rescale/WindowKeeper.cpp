#include "ui/rescale/WindowKeeper.h"

#include "ui/rescale/ScreenFit.h"

namespace tobRescale
{
WindowKeeper::WindowKeeper (UserAreaFor areaFor) : userAreaFor (std::move (areaFor))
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
        window->addComponentListener (this);
}

void WindowKeeper::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    keep (wasResized ? Change::resized : Change::moved);
}

void WindowKeeper::componentVisibilityChanged (juce::Component& window)
{
    if (window.isShowing())
        keep (Change::shown);
}

void WindowKeeper::componentBeingDeleted (juce::Component& window)
{
    if (&window == watched.getComponent())
        watch (nullptr);
}

std::optional<juce::Point<int>> WindowKeeper::requestAfter (Change change, juce::Rectangle<int> window,
                                                            juce::BorderSize<int> frame,
                                                            std::optional<juce::Rectangle<int>> userArea) noexcept
{
    // A move is left alone: made by the user, or the window system's answer to
    // a request (some window managers put a frame they do not report where the
    // window was asked to go); answering it would undo what the user did.
    if (change == Change::moved || ! userArea.has_value() || userArea->isEmpty())
        return {};
    const auto placed = placeInUserArea (window, frame, *userArea).getPosition();
    if (placed == window.getPosition())
        return {};
    return placed;
}

void WindowKeeper::keep (Change change)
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

    // A window grows and shrinks from its top-left corner: the display that
    // shows that corner is the one it is on.
    const auto bounds = window->getBounds();
    if (const auto position = requestAfter (change, bounds, frame, userAreaFor (frame.addedTo (bounds).withSize (1, 1))))
        window->setTopLeftPosition (*position);
}
} // namespace tobRescale
