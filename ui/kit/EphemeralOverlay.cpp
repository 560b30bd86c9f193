/*
 * Runs one opacity animation at a time as a rise phase and a fall phase. Each start method records
 * durations and a starting alpha, then run() shows the overlay and starts the timer; every tick
 * goes through advanceOneTick(), which picks the phase from `falling` and uses `mode` to decide
 * what follows it. Starting another animation overwrites the shared fields, so it replaces the
 * running one.
 */
#include "ui/kit/EphemeralOverlay.h"

namespace
{
float fraction (float elapsedSeconds, int durationMs)
{
    // Durations below 1 ms count as 1 ms, which avoids dividing by zero and ends the phase on its
    // first tick. For 50 ms, one tick gives (1/60) / 0.05, about 0.33.
    return juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (durationMs, 1) / 1000.0f));
}
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    setVisible (false);
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::startFlash (int riseMs, int fallMs, float peak, int flashes)
{
    mode = flashMode;
    fadeInMs = riseMs;
    fadeOutMs = fallMs;
    peakAlpha = peak;
    repeatsLeft = flashes;
    startAlpha = 0.0f;
    elapsedSeconds = 0.0f;
    falling = 0;
    setAlpha (0.0f);
    run();
}

void EphemeralOverlay::startFadeInAndHold (int riseMs, float peak)
{
    mode = holdMode;
    fadeInMs = riseMs;
    peakAlpha = peak;
    // Rises from the current opacity, so interrupting a fade out causes no jump.
    startAlpha = getAlpha();
    elapsedSeconds = 0.0f;
    falling = 0;
    run();
}

void EphemeralOverlay::startFadeOut (int fallMs)
{
    mode = fadeOutMode;
    fadeOutMs = fallMs;
    startAlpha = getAlpha();
    elapsedSeconds = 0.0f;
    falling = 1;
    run();
}

void EphemeralOverlay::run()
{
    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
    // Last: the owner may stop or hide the overlay again where it must not show.
    if (onBroughtToFront != nullptr)
        onBroughtToFront();
}

void EphemeralOverlay::stopAndHide()
{
    stopTimer();
    setVisible (false);
}

void EphemeralOverlay::timerCallback() { advanceOneTick(); }

void EphemeralOverlay::advanceOneTick()
{
    elapsedSeconds += secondsPerTick;

    if (falling == 0)
    {
        const float t = fraction (elapsedSeconds, fadeInMs);
        setAlpha (startAlpha + (peakAlpha - startAlpha) * t);

        if (t >= 1.0f)
        {
            if (mode != flashMode)
            {
                stopTimer(); // hold at the peak
            }
            else
            {
                falling = 1;
                elapsedSeconds = 0.0f;
                startAlpha = peakAlpha;
            }
        }
    }
    else
    {
        const float t = fraction (elapsedSeconds, fadeOutMs);
        setAlpha (startAlpha * (1.0f - t));

        if (t >= 1.0f)
        {
            // The count drops after each fall: with 2 flashes, n is 2 and the rise restarts, then
            // n is 1 and the overlay hides. A count of 0 or less still shows one flash.
            const int n = repeatsLeft;
            repeatsLeft = n - 1;

            if (mode != flashMode || n < 2)
            {
                stopAndHide();
            }
            else
            {
                mode = flashMode;
                falling = 0;
                startAlpha = 0.0f;
                elapsedSeconds = 0.0f;
                setAlpha (0.0f);
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (colour);
    const auto bounds = getLocalBounds().toFloat();

    if (Tobrek::ui::CornerShape::allSquare (cornerRadii))
        g.fillRect (bounds);
    else
        g.fillPath (shape.get (bounds, cornerRadii));
}
