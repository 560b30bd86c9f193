#include "engine/dsp/HardCeiling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// "ZERO": the clamp must hold even when the post-clip mid/side gains (+12 dB)
// push a clamped pair back above the ceiling.
TEST (HardCeiling, NeverExceedsCeilingWithPostClipMidSideGains)
{
    const auto ceilingValue = (float) std::pow (10.0, (-6.0 - 0.0001) / 20.0);
    const auto limit = (float) std::pow (10.0, -6.0001 / 20.0);
    const auto plus12 = (float) std::pow (10.0, 12.0 / 20.0);

    struct Case
    {
        float weight, mid, side, output;
    };
    const Case cases[] = { { 1.0f, plus12, plus12, 1.0f }, { 0.5f, plus12, 1.0f, 1.0f }, { 1.0f, 1.0f, plus12, 1.0f },
                           { 3.0f, plus12, plus12, 1.0f }, { 0.0f, plus12, plus12, 1.0f }, { 1.0f, plus12, plus12, 0.5f } };

    constexpr int n = 4096;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-4.0f, 4.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "weight " << c.weight << " mid " << c.mid << " side " << c.side);
        std::vector<float> left (n), right (n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = dist (rng);
            right[(size_t) i] = (i % 3 == 0) ? -left[(size_t) i] : dist (rng);
        }
        const std::vector<float> ceiling (n, ceilingValue), weight (n, c.weight), mid (n, c.mid), side (n, c.side),
            output (n, c.output);
        HardCeiling::process (left.data(), right.data(), n, ceiling.data(), weight.data(), mid.data(), side.data(),
                              output.data());
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = std::max ({ peak, std::fabs (left[(size_t) i]), std::fabs (right[(size_t) i]) });
        EXPECT_LE (peak, limit * c.output);
        EXPECT_GT (peak, 0.9f * limit * c.output); // the ceiling is reached, not just undercut
    }
}

TEST (HardCeiling, MidSideBlendAndMonoPath)
{
    // Weight 1 with side muted folds the pair to its mid; below the ceiling nothing is clamped.
    float left[] = { 0.2f, 0.1f };
    float right[] = { 0.0f, -0.1f };
    const float ceiling[] = { 1.0f, 1.0f }, weight[] = { 1.0f, 1.0f }, mid[] = { 1.0f, 1.0f }, side[] = { 0.0f, 0.0f },
                output[] = { 2.0f, 2.0f };
    HardCeiling::process (left, right, 2, ceiling, weight, mid, side, output);
    EXPECT_NEAR (left[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (right[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (left[1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (right[1], 0.0f, 1.0e-6f);

    // Mono: clamp, then output gain; weight, mid and side are not read.
    float mono[] = { 3.0f, -0.25f };
    HardCeiling::process (mono, nullptr, 2, ceiling, nullptr, nullptr, nullptr, output);
    EXPECT_EQ (mono[0], 2.0f);
    EXPECT_EQ (mono[1], -0.5f);
}
