#include "engine/dsp/WholeSampleDelay.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// A block through processBlock gives what the same samples one by one through
// process give, for every delay and for blocks longer than the ring.
TEST (WholeSampleDelay, BlocksMatchSampleBySample)
{
    constexpr int maxDelay = 37;
    WholeSampleDelay blockwise, samplewise;
    blockwise.prepare (maxDelay);
    samplewise.prepare (maxDelay);

    std::mt19937 rng (5);
    std::uniform_int_distribution<int> length (1, 3 * maxDelay), delayPick (-2, maxDelay + 3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    int counter = 0;
    for (int block = 0; block < 400; ++block)
    {
        const int n = length (rng);
        const int delay = block < 300 ? delayPick (rng) : 12; // a steady delay at the end
        std::vector<float> in ((size_t) n), out ((size_t) n);
        for (auto& x : in)
            x = (float) ++counter + 0.5f * noise (rng);
        if (block == 200)
        {
            blockwise.reset();
            samplewise.reset();
        }
        blockwise.processBlock (in.data(), block % 3 == 0 ? nullptr : out.data(), n, delay);
        for (int i = 0; i < n; ++i)
        {
            const float want = samplewise.process (in[(size_t) i], delay);
            if (block % 3 != 0)
            {
                ASSERT_EQ (out[(size_t) i], want) << "block " << block << " sample " << i << " delay " << delay;
            }
        }
    }
}
