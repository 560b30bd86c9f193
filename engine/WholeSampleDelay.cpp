/*
 * Sizes and zeroes a ring one entry longer than the largest delay; negative delays count as zero.
 */
#include "engine/WholeSampleDelay.h"

#include <algorithm>

void WholeSampleDelay::prepare (int maxDelay)
{
    ring.assign ((size_t) std::max (0, maxDelay) + 1, 0.0f);
    writePos = 0;
}

void WholeSampleDelay::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writePos = 0;
}
