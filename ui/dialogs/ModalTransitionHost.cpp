/*
 * Runs opening and closing as one timed fade: beginOpen and beginClose record the starting levels,
 * and each timer tick calls advanceFade, which derives the content's alpha and the scrim level
 * from the elapsed time. Hosts under the same parent find each other among its children and pass
 * the ownsScrim flag on, together with the current level. The last step stops the timer and, after
 * a close, runs the callback.
 */
#include "ui/dialogs/ModalTransitionHost.h"

#include "ui/dialogs/DialogLayout.h"

namespace Tobrek::ui
{
namespace Layout = TobDialog::Layout;

ModalTransitionHost::ModalTransitionHost (juce::Component* c) : content (c)
{
    setOpaque (false);
    // Clicks on the scrim land here; the content and its children still get theirs.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    // The look-and-feel usually lives inside the content: let go of it first.
    setLookAndFeel (nullptr);
    onFinished = nullptr;
    content.reset();
}

void ModalTransitionHost::startFade()
{
    fadeStartMs = nowMs();
    startTimer (Layout::fadeTimerMs);
}

void ModalTransitionHost::beginOpen()
{
    scrimStart = 0.0f;

    if (auto* parent = getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* other = dynamic_cast<ModalTransitionHost*> (child); other != nullptr && other != this && other->ownsScrim)
            {
                scrimStart = other->scrimLevel;
                other->ownsScrim = false;
                other->repaint();
            }

    scrimLevel = scrimStart;
    startFade();
}

void ModalTransitionHost::beginClose (std::function<void()> whenFinished)
{
    if (closing)
        return;

    closing = true;
    onFinished = std::move (whenFinished);
    // Closing may interrupt the opening fade. Starting from the alpha reached so far, say 0.5,
    // avoids a jump to full opacity.
    closeStartAlpha = content != nullptr ? content->getAlpha() : 0.0f;
    scrimStart = scrimLevel;

    if (ownsScrim)
        if (auto* parent = getParentComponent())
        {
            const auto& children = parent->getChildren();
            // JUCE keeps children in back-to-front order, so counting down finds the topmost open
            // host first.
            for (int i = children.size(); --i >= 0;)
                if (auto* other = dynamic_cast<ModalTransitionHost*> (children.getUnchecked (i));
                    other != nullptr && other != this && ! other->closing)
                {
                    other->ownsScrim = true;
                    // scrimStart is set as well, because a host that is still opening computes its
                    // next levels from it and would otherwise drop the level handed over.
                    other->scrimLevel = other->scrimStart = scrimLevel;
                    other->repaint();
                    ownsScrim = false;
                    break;
                }
        }

    // Keeps the buttons from being used again during the fade.
    if (content != nullptr)
        content->setEnabled (false);

    startFade();
}

void ModalTransitionHost::advanceFade (double now)
{
    // The clamp makes a late tick land exactly on the end state. After 62.5 of 250 ms, t is 0.25
    // and s is (3 - 0.5) * 0.0625, about 0.16; half-way, both are 0.5.
    const double t = juce::jlimit (0.0, 1.0, (now - fadeStartMs) / Layout::fadeMs);
    const auto s = (float) ((3.0 - 2.0 * t) * t * t);

    if (content != nullptr)
        content->setAlpha (closing ? (1.0f - s) * closeStartAlpha : s);

    // At s = 0.5, an opening that took over a level of 0.4 has reached 0.7, and a close from 0.7
    // is down to 0.35.
    scrimLevel = closing ? (1.0f - s) * scrimStart : scrimStart + (1.0f - scrimStart) * s;
    repaint();

    if (t < 1.0)
        return;

    stopTimer();

    if (closing && onFinished)
    {
        // May delete this host: nothing of it is touched after the call.
        auto finished = std::move (onFinished);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. The
        // local copy stays alive even if the call deletes this host.
        onFinished = nullptr;
        finished();
    }
}

void ModalTransitionHost::timerCallback() { advanceFade (nowMs()); }

juce::uint8 ModalTransitionHost::scrimAlphaFor (float level) noexcept
{
    // A full level of 1 gives 0.55 * 255 = 140.25, so an alpha of 140.
    const float a = Layout::scrimAlpha * level;
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (a * 255.0f);
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (ownsScrim)
        g.fillAll (juce::Colours::black.withAlpha (scrimAlphaFor (scrimLevel)));
}
} // namespace Tobrek::ui
