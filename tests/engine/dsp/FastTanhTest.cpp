#include "engine/dsp/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float fromBits (uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

uint32_t bitsOf (float f)
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// tanh of every value through the block path (groups of four and a tail).
std::vector<float> tanhOf (const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    FastTanh::process (in.data(), out.data(), (int) in.size());
    return out;
}
} // namespace

// Every positive float up to infinity in fine steps of its bit pattern (so
// each binade is covered alike, from the denormals to the largest values),
// and each negated.
TEST (FastTanh, StaysWithinOneMillionthOfTanhOverTheWholeFloatRange)
{
    constexpr uint32_t step = 127; // prime, so the low mantissa bits vary as well
    constexpr size_t chunk = 4096;
    std::vector<float> in, out (chunk);
    in.reserve (chunk);
    double worst = 0.0;
    float worstAt = 0.0f;
    size_t notOdd = 0;
    const auto check = [&]
    {
        FastTanh::process (in.data(), out.data(), (int) in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            const double error = std::fabs ((double) out[i] - std::tanh ((double) in[i]));
            if (! (error <= worst)) // NaN counts as worst
            {
                worst = error;
                worstAt = in[i];
            }
            if (i % 2 == 1 && bitsOf (out[i]) != (bitsOf (out[i - 1]) ^ 0x80000000u))
                ++notOdd;
        }
        in.clear();
    };
    for (uint32_t bits = 1; bits < 0x7f800000u; bits += step)
    {
        in.push_back (fromBits (bits));
        in.push_back (-fromBits (bits));
        if (in.size() == chunk)
            check();
    }
    check();
    EXPECT_LE (worst, 1.0e-6) << "at " << worstAt;
    EXPECT_EQ (notOdd, 0u);
}

TEST (FastTanh, SpecialValues)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float smallest = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        float x, expected;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },         { smallest, smallest }, { -smallest, -smallest }, { 1.0e-30f, 1.0e-30f },
        { 1.0e-8f, 1.0e-8f },   { inf, 1.0f },          { -inf, -1.0f },          { 10.0f, 1.0f },
        { -10.0f, -1.0f },      { 9.5f, 1.0f },         { 88.0f, 1.0f },          { -1.0e30f, -1.0f },
        { std::numeric_limits<float>::max(), 1.0f },    { std::numeric_limits<float>::lowest(), -1.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (bitsOf (FastTanh::evaluate (c.x)), bitsOf (c.expected)) << c.x;
        EXPECT_EQ (bitsOf (tanhOf ({ c.x, 0.5f, 2.0f, -3.0f, c.x })[4]), bitsOf (c.expected)) << c.x << " in the tail";
    }
    EXPECT_EQ (bitsOf (FastTanh::evaluate (-0.0f)), bitsOf (-0.0f));

    // Never beyond +-1, and reaching it only where the true value rounds to it.
    for (float x = 0.0f; x < 12.0f; x += 0.001f)
    {
        const float t = FastTanh::evaluate (x);
        ASSERT_LE (t, 1.0f) << x;
        if (x < 9.0f)
        {
            ASSERT_LT (t, 1.0f) << x;
        }
    }

    for (const float nan : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::signaling_NaN() })
    {
        EXPECT_TRUE (std::isnan (FastTanh::evaluate (nan)));
        const auto out = tanhOf ({ 0.25f, nan, 3.0f, -0.5f, nan, 1.0f, -2.0f });
        EXPECT_TRUE (std::isnan (out[1]) && std::isnan (out[4]));
        // A NaN in a group leaves its neighbours alone.
        EXPECT_EQ (out[0], FastTanh::evaluate (0.25f));
        EXPECT_EQ (out[2], FastTanh::evaluate (3.0f));
        EXPECT_EQ (out[5], FastTanh::evaluate (1.0f));
    }
}

// The block path takes shortcuts for groups wholly on one side of |x| = 1: a
// value's result must not depend on its neighbours or its place in the array.
TEST (FastTanh, ResultDoesNotDependOnNeighboursOrPlace)
{
    const float probes[] = { 0.999999f, 1.0f, 1.0000001f, 0.3f, -0.7f, 2.5f, -6.0f, 0.0f, 1.0e-20f, 9.99f };
    const float fillers[] = { 0.1f, 5.0f, -1.0f, std::numeric_limits<float>::infinity() };
    for (const float probe : probes)
    {
        const uint32_t expected = bitsOf (FastTanh::evaluate (probe));
        for (const float filler : fillers)
            for (int length = 1; length <= 17; ++length) // groups of eight, of four and a tail
                for (int at = 0; at < length; ++at)
                {
                    std::vector<float> in ((size_t) length, filler);
                    in[(size_t) at] = probe;
                    ASSERT_EQ (bitsOf (tanhOf (in)[(size_t) at]), expected)
                        << probe << " at " << at << " of " << length << " among " << filler;
                }
    }

    // In place gives the same as into another array.
    std::vector<float> values { 0.5f, 1.5f, -0.25f, -4.0f, 0.75f, 3.0f };
    const auto apart = tanhOf (values);
    FastTanh::process (values.data(), values.data(), (int) values.size());
    EXPECT_EQ (values, apart);
}

// Where the machine takes eight values at a time, every result equals the
// four-wide path's bit for bit (same operations per lane), so the sound does
// not depend on the processor it runs on.
TEST (FastTanh, EightWideGivesTheFourWideResultsBitForBit)
{
    if (! FastTanh::usesEightWide())
        GTEST_SKIP() << "this machine takes four values at a time only";

    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in { 0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f,
                            std::nextafter (1.0f, 0.0f), std::nextafter (1.0f, 2.0f), 10.0f, std::nextafter (10.0f, 0.0f),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max() };
    for (uint32_t bits = 1; bits < 0x7f800000u; bits += 1021) // prime: the low mantissa bits vary too
    {
        in.push_back (fromBits (bits));
        in.push_back (-fromBits (bits));
    }
    // Groups mixing both sides of |x| = 1 as well as one-sided ones.
    for (size_t i = 0; i + 8 <= in.size(); i += 24)
        std::swap (in[i + 3], in[in.size() - 1 - i]);

    std::vector<float> wide (in.size()), four (in.size());
    FastTanh::process (in.data(), wide.data(), (int) in.size());
    FastTanh::processInFours (in.data(), four.data(), (int) in.size());
    size_t differing = 0;
    for (size_t i = 0; i < in.size(); ++i)
        if (bitsOf (wide[i]) != bitsOf (four[i]) && ! (std::isnan (wide[i]) && std::isnan (four[i])))
            if (++differing <= 5)
                ADD_FAILURE() << "tanh (" << in[i] << "): " << wide[i] << " against " << four[i];
    EXPECT_EQ (differing, 0u);
}
