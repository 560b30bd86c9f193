#pragma once

#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/WholeSampleDelay.h"

#include <array>

// Delta listen: subtracts the latency-aligned dry signal from the output, so
// the user hears only what the chain added or removed. Follows the switch with
// a 10 ms ramp both ways.
class DeltaListen
{
public:
    static constexpr double rampSeconds = 0.01;
    static constexpr int maxChannels = 2;

    // Ramp length floor(0.01 * rate) (0 when the rate is not positive: the
    // switch then takes effect at once); delay lines for 0..max(1, maxDelay).
    void prepare (double hostRate, int maxDelay, int maxBlock);
    // Clears the delay lines and puts the ramp at its current target.
    void reset() noexcept;
    // Puts the ramp at rest on the switch's state (used when preparing).
    void setRampToCurrent (bool deltaOn) noexcept;

    // out -= v * dry delayed by clamp(alignDelay, 0, maxDelay), v the ramp value.
    // Mono uses the first channel; stereo the first two. Every dry sample is
    // pushed, whether the ramp is at 0 or not, so switching on is aligned at once.
    void process (float* const* out, const float* const* dry, int numChannels, int n,
                  int alignDelay, bool deltaOn) noexcept;

    const LinearSmoother& getSmoother() const noexcept { return deltaSmoother; }

private:
    static constexpr int chunkLength = 256; // delayed dry samples computed at a time

    LinearSmoother deltaSmoother;
    std::array<WholeSampleDelay, maxChannels> deltaDryDelay;
    int maxDelay = 0;
};
