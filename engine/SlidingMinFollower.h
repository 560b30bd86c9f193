#pragma once

#include <cstdint>
#include <vector>

// Gain follower of the lookahead limiter: the minimum of the last W required
// gains (monotonic queue, amortised constant time), a release towards 1, and a
// W-sample moving average so the gain glides down over the window instead of
// stepping.
class SlidingMinFollower
{
public:
    // A reduction this small no longer changes 1 - reduction; flushing it keeps
    // the release out of denormals.
    static constexpr float negligibleReduction = 1.0e-9f;

    // Allocates the queue (W + 1 entries) and the averaging window (W values).
    // Not for the audio thread.
    void prepare (int windowLength);

    // Empty queue, window full of 1.0, value 1.0.
    void reset() noexcept;

    // Feeds one required gain; release is the per-sample recovery coefficient.
    // Returns the smoothed gain, 0..1.
    float process (float gain, float release) noexcept;

    int getWindowLength() const noexcept { return windowLength; }
    float getWindowMinimum() const noexcept { return windowMinimum; }
    float getValue() const noexcept { return value; }

private:
    struct Candidate
    {
        std::uint64_t index;
        float gain;
    };

    std::vector<Candidate> queue; // ring buffer, front .. front + size - 1
    int queueFront = 0;
    int queueSize = 0;
    // 64 bits: a 32-bit counter would wrap after a few hours at high rates.
    std::uint64_t counter = 0;

    std::vector<float> window;
    int windowPos = 0;
    int windowLength = 0;
    // Double keeps the running sum exact for gains above about 2^-20, so it
    // does not drift from the sum of the window it stands for.
    double windowSum = 0.0;

    float windowMinimum = 1.0f;
    float value = 1.0f;
    float reduction = 0.0f; // 1 - value while releasing
};
