/*
 * Shows a background picture at a variable opacity and eases between opacities on a timer. A fade
 * records its start and target, and each tick works out the opacity from the time elapsed, so late
 * ticks do not lengthen it.
 */
#include "ui/editor/MonoBackgroundLayer.h"

#include "ui/kit/SmoothFade.h"

MonoBackgroundLayer::MonoBackgroundLayer (Clock c) : clock (std::move (c))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

MonoBackgroundLayer::~MonoBackgroundLayer()
{
    stopTimer();
}

void MonoBackgroundLayer::setOpacityNow (float newOpacity)
{
    stopTimer();
    startOpacity = targetOpacity = newOpacity;
    setOpacity (newOpacity);
}

void MonoBackgroundLayer::setOpacity (float newOpacity)
{
    opacity = newOpacity;
    // Fully shown it hides the editor's own background, which then need not be painted.
    setOpaque (opacity >= 1.0f && background.isValid());
    repaint();
}

void MonoBackgroundLayer::fadeTo (float target, int durationMilliseconds)
{
    if (juce::approximatelyEqual (opacity, target))
        return;
    startOpacity = opacity;
    targetOpacity = target;
    durationMs = durationMilliseconds;
    startMs = now();
    startTimer (tickMs);
}

void MonoBackgroundLayer::advanceFade()
{
    // Unsigned subtraction keeps the elapsed time right when the counter wraps. At 25 ms of a 50
    // ms fade t is 0.5; a duration of 0 or less gives 1 without dividing.
    const float t = durationMs <= 0 ? 1.0f
                                    : juce::jmin (1.0f, (float) (juce::uint32) (now() - startMs) / (float) durationMs);
    const float e = Tobrek::ui::SmoothFade::smoothstep (t);
    if (e >= 1.0f)
        stopTimer();
    setOpacity (startOpacity + (targetOpacity - startOpacity) * e);
}

void MonoBackgroundLayer::paint (juce::Graphics& g)
{
    if (! background.isValid() || opacity <= 0.001f)
        return;
    g.setOpacity (opacity);
    background.draw (g);
}
