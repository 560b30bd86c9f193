#include "SlidingMinFollower.h"

#include <algorithm>
#include <cmath>

void SlidingMinFollower::prepare (int newWindowLength)
{
    windowLength = std::max (1, newWindowLength);
    queue.assign ((size_t) windowLength + 1, Candidate { 0, 1.0f });
    window.assign ((size_t) windowLength, 1.0f);
    reset();
}

void SlidingMinFollower::reset() noexcept
{
    queueFront = 0;
    queueSize = 0;
    counter = 0;
    std::fill (window.begin(), window.end(), 1.0f);
    windowPos = 0;
    windowSum = (double) windowLength;
    windowMinimum = 1.0f;
    value = 1.0f;
    reduction = 0.0f;
}

float SlidingMinFollower::process (float gain, float release) noexcept
{
    if (windowLength < 1)
        return 1.0f;
    // A NaN would stay in the running sum for good; treat it as "mute".
    if (std::isnan (gain))
        gain = 0.0f;

    const int capacity = (int) queue.size();
    auto slot = [capacity] (int i) noexcept { return i >= capacity ? i - capacity : i; };

    // The window holds the gains with indices counter - W + 1 .. counter.
    while (queueSize > 0 && counter - queue[(size_t) queueFront].index >= (std::uint64_t) windowLength)
    {
        queueFront = slot (queueFront + 1);
        --queueSize;
    }
    while (queueSize > 0 && queue[(size_t) slot (queueFront + queueSize - 1)].gain >= gain)
        --queueSize;
    queue[(size_t) slot (queueFront + queueSize)] = Candidate { counter, gain };
    ++queueSize;
    ++counter;

    windowMinimum = queue[(size_t) queueFront].gain;

    // value = min (m, 1 - r + r * value), with the release kept as the reduction
    // 1 - value decaying by r: stepping value itself stalls a few ulps below 1
    // once the step drops under half an ulp, leaving a lasting gain loss.
    const float releasedReduction = release * reduction;
    const float released = 1.0f - releasedReduction;
    if (windowMinimum < released)
    {
        value = windowMinimum;
        reduction = 1.0f - windowMinimum;
    }
    else
    {
        value = released;
        reduction = releasedReduction < negligibleReduction ? 0.0f : releasedReduction;
    }

    float& oldest = window[(size_t) windowPos];
    windowSum += (double) value - (double) oldest;
    oldest = value;
    windowPos = (windowPos + 1 == windowLength) ? 0 : windowPos + 1;

    const double average = windowSum / (double) windowLength;
    return (float) std::clamp (average, 0.0, 1.0);
}
