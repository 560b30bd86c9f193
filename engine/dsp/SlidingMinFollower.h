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

    // Allocates the queue (W + 1 entries, rounded up to a power of two) and the
    // averaging window (W values).
    // Not for the audio thread.
    void prepare (int windowLength);

    // Empty queue, window full of 1.0, value 1.0.
    void reset() noexcept;

    // Feeds one required gain; release is the per-sample recovery coefficient.
    // Returns the smoothed gain, 0..1.
    float process (float gain, float release) noexcept;
    // The same for n gains in a row: out[i] is what process (gains[i], release)
    // would return, bit for bit.
    void processBlock (const float* gains, float* out, int n, float release) noexcept;

    int getWindowLength() const noexcept { return windowLength; }
    float getWindowMinimum() const noexcept { return windowMinimum; }
    float getValue() const noexcept { return value; }

private:
    struct Candidate
    {
        std::uint64_t index;
        float gain;
    };
    struct Running; // the values below, held in locals while a block runs
    Running running() noexcept;
    void store (const Running& r) noexcept;
    // The whole block when the follower rests and only gains of 1 come; false
    // (nothing done) otherwise.
    bool tryRestingBlock (const float* gains, float* out, int n, float release) noexcept;
    void stepBlock (const float* gains, float* out, int n, float release) noexcept;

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
    // Steps in a row that took a gain of exactly 1 and left value 1 and no
    // reduction (at most W): from W on, the follower is at rest.
    int restRun = 0;
};
