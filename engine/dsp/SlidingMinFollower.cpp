#include "engine/dsp/SlidingMinFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void SlidingMinFollower::prepare (int newWindowLength)
{
    windowLength = std::max (1, newWindowLength);
    // The queue never holds more than W + 1 entries; a power-of-two ring lets
    // its positions wrap with a mask.
    int capacity = 1;
    while (capacity < windowLength + 1)
        capacity *= 2;
    queue.assign ((size_t) capacity, Candidate { 0, 1.0f });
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
    restRun = windowLength; // an empty queue and a window of ones: at rest
}

struct SlidingMinFollower::Running
{
    Candidate* queue;
    int mask; // queue capacity - 1
    int front, size;
    std::uint64_t counter;
    float* window;
    int windowPos, windowLength;
    double windowSum;
    float windowMinimum, value, reduction;
    int restRun;

    float step (float gain, float release) noexcept
    {
        // A NaN would stay in the running sum for good; treat it as "mute".
        if (std::isnan (gain))
            gain = 0.0f;

        auto slot = [this] (int i) noexcept { return i & mask; };

        // The window holds the gains with indices counter - W + 1 .. counter.
        while (size > 0 && counter - queue[front].index >= (std::uint64_t) windowLength)
        {
            front = slot (front + 1);
            --size;
        }
        while (size > 0 && queue[slot (front + size - 1)].gain >= gain)
            --size;
        queue[slot (front + size)] = Candidate { counter, gain };
        ++size;
        ++counter;

        windowMinimum = queue[front].gain;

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

        float& oldest = window[windowPos];
        windowSum += (double) value - (double) oldest;
        oldest = value;
        windowPos = (windowPos + 1 == windowLength) ? 0 : windowPos + 1;

        // Compared as bits (cheaper than float equality; -0 only costs a missed rest).
        std::uint32_t gainBits, valueBits, reductionBits;
        std::memcpy (&gainBits, &gain, sizeof gainBits);
        std::memcpy (&valueBits, &value, sizeof valueBits);
        std::memcpy (&reductionBits, &reduction, sizeof reductionBits);
        constexpr std::uint32_t oneBits = 0x3f800000u;
        const bool atRest = (gainBits == oneBits) & (valueBits == oneBits) & (reductionBits == 0u);
        restRun = atRest ? std::min (restRun + 1, windowLength) : 0;

        const double average = windowSum / (double) windowLength;
        return (float) std::clamp (average, 0.0, 1.0);
    }
};

float SlidingMinFollower::process (float gain, float release) noexcept
{
    if (windowLength < 1)
        return 1.0f;
    float out;
    processBlock (&gain, &out, 1, release);
    return out;
}

bool SlidingMinFollower::tryRestingBlock (const float* gains, float* out, int n, float release) noexcept
{
    if (restRun < windowLength || ! std::isfinite (release) || n <= 0)
        return false;
    bool allUnity = true;
    for (int i = 0; i < n; ++i)
        allUnity = allUnity && gains[i] == 1.0f;
    if (! allUnity)
        return false;

    // At rest (the last W gains and values were exactly 1, so the queue holds
    // just the newest gain and the window only ones) and nothing but gains of
    // 1 coming: every step pushes 1, releases nothing and adds 1 - 1 to the
    // sum, so the output stays as it is.
    const float steady = (float) std::clamp (windowSum / (double) windowLength, 0.0, 1.0);
    std::fill (out, out + n, steady);
    counter += (std::uint64_t) n;
    queue[(size_t) queueFront] = Candidate { counter - 1, 1.0f };
    queueSize = 1;
    windowPos = (int) (((long long) windowPos + n) % windowLength);
    windowMinimum = 1.0f;
    return true;
}

SlidingMinFollower::Running SlidingMinFollower::running() noexcept
{
    return { queue.data(), (int) queue.size() - 1, queueFront, queueSize, counter, window.data(), windowPos,
             windowLength, windowSum, windowMinimum, value, reduction, restRun };
}

void SlidingMinFollower::store (const Running& r) noexcept
{
    queueFront = r.front;
    queueSize = r.size;
    counter = r.counter;
    windowPos = r.windowPos;
    windowSum = r.windowSum;
    windowMinimum = r.windowMinimum;
    value = r.value;
    reduction = r.reduction;
    restRun = r.restRun;
}

void SlidingMinFollower::stepBlock (const float* gains, float* out, int n, float release) noexcept
{
    Running r = running();
    for (int i = 0; i < n; ++i)
        out[i] = r.step (gains[i], release);
    store (r);
}

void SlidingMinFollower::processBlock (const float* gains, float* out, int n, float release) noexcept
{
    if (windowLength < 1)
    {
        std::fill (out, out + std::max (0, n), 1.0f);
        return;
    }
    if (! tryRestingBlock (gains, out, n, release))
        stepBlock (gains, out, n, release);
}
