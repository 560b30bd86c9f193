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
    opacity = startOpacity = targetOpacity = newOpacity;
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
    const float t = durationMs <= 0 ? 1.0f
                                    : juce::jmin (1.0f, (float) (juce::uint32) (now() - startMs) / (float) durationMs);
    const float e = Tobrek::ui::SmoothFade::smoothstep (t);
    opacity = startOpacity + (targetOpacity - startOpacity) * e;
    if (e >= 1.0f)
        stopTimer();
    repaint();
}

void MonoBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || opacity <= 0.001f)
        return;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}
