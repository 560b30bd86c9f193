#include "engine/dsp/SlidingMinFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The follower's three steps written out by brute force: minimum over the last
// W gains, release, then the plain average of the last W released values
// (summed afresh each time, in double).
class NaiveFollower
{
public:
    explicit NaiveFollower (int w) : windowLength (w), released ((size_t) w, 1.0f) {}

    float process (float gain, float release)
    {
        gains.push_back (gain);
        minimum = std::numeric_limits<float>::infinity();
        const size_t first = gains.size() > (size_t) windowLength ? gains.size() - (size_t) windowLength : 0;
        for (size_t i = first; i < gains.size(); ++i)
            minimum = std::min (minimum, gains[i]);

        // Release towards 1, written (as the follower does) on the reduction 1 - value.
        const float releasedReduction = release * reduction;
        if (minimum < 1.0f - releasedReduction)
        {
            value = minimum;
            reduction = 1.0f - minimum;
        }
        else
        {
            value = 1.0f - releasedReduction;
            reduction = releasedReduction < SlidingMinFollower::negligibleReduction ? 0.0f : releasedReduction;
        }
        released.push_back (value);
        released.pop_front();

        double sum = 0.0;
        for (float v : released)
            sum += v;
        return (float) std::clamp (sum / windowLength, 0.0, 1.0);
    }

    float minimum = 1.0f;

private:
    int windowLength;
    std::vector<float> gains;
    std::deque<float> released;
    float value = 1.0f;
    float reduction = 0.0f;
};

// Gains from a small set (many ties, which the queue must keep or drop
// correctly), runs of 1.0 and uniform values, all at or above 1e-3.
std::vector<float> randomGains (std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> uniform (0.001f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 9);
    const float levels[] = { 0.25f, 0.5f, 0.5f, 0.75f, 0.9f };
    std::vector<float> out;
    out.reserve ((size_t) count);
    while ((int) out.size() < count)
    {
        const int kind = pick (rng);
        const int run = 1 + pick (rng) * 7;
        for (int i = 0; i < run && (int) out.size() < count; ++i)
        {
            if (kind < 3)
                out.push_back (1.0f);
            else if (kind < 6)
                out.push_back (levels[(size_t) pick (rng) % 5]);
            else
                out.push_back (uniform (rng));
        }
    }
    return out;
}
} // namespace

TEST (SlidingMinFollower, MatchesBruteForceExactly)
{
    const float release48k = (float) std::exp (-1.0 / (0.02 * 48000.0));
    struct Case
    {
        int window;
        float release;
    };
    const Case cases[] = { { 1, release48k }, { 2, release48k }, { 3, 0.5f }, { 7, 0.9f },
                           { 78, release48k }, { 85, release48k }, { 373, 0.999f } };

    std::mt19937 rng (1234);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "window " << c.window);
        SlidingMinFollower follower;
        follower.prepare (c.window);
        NaiveFollower naive (c.window);

        const auto gains = randomGains (rng, 20000);
        for (size_t i = 0; i < gains.size(); ++i)
        {
            const float got = follower.process (gains[i], c.release);
            const float want = naive.process (gains[i], c.release);
            ASSERT_EQ (follower.getWindowMinimum(), naive.minimum) << "sample " << i;
            ASSERT_EQ (got, want) << "sample " << i;
        }
    }
}

TEST (SlidingMinFollower, ResetStartsAfreshAndNaNMutesWithoutPoisoning)
{
    constexpr int window = 85;
    const float release = (float) std::exp (-1.0 / (0.02 * 48000.0));
    SlidingMinFollower follower;
    follower.prepare (window);

    std::mt19937 rng (99);
    for (float g : randomGains (rng, 500))
        follower.process (g, release);

    follower.reset();
    EXPECT_EQ (follower.getValue(), 1.0f);
    NaiveFollower naive (window);
    for (float g : randomGains (rng, 2000))
        ASSERT_EQ (follower.process (g, release), naive.process (g, release));

    // A NaN acts as a required gain of 0 and leaves the follower finite; it then
    // recovers fully once the window and the release have let go.
    follower.reset();
    EXPECT_EQ (follower.process (std::numeric_limits<float>::quiet_NaN(), release), (float) ((window - 1.0) / window));
    float last = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        last = follower.process (1.0f, release);
        ASSERT_TRUE (std::isfinite (last));
    }
    // Exactly unity: the release must not stall a few ulps short of 1.
    EXPECT_EQ (last, 1.0f);
}

// Blocks of every length give the brute-force results too, also where long
// stretches of unity gain let the follower rest between reductions.
TEST (SlidingMinFollower, BlocksMatchBruteForceExactly)
{
    const float release48k = (float) std::exp (-1.0 / (0.02 * 48000.0));
    // A fast release is back at 1 while the averaging window still holds dips.
    const float releases[] = { release48k, 0.5f, 0.0f };
    for (int window : { 1, 5, 85 })
        for (float release : releases)
        {
            SCOPED_TRACE (testing::Message() << "window " << window << " release " << release);
            SlidingMinFollower follower;
            follower.prepare (window);
            NaiveFollower naive (window);

            std::mt19937 rng (77);
            std::uniform_int_distribution<int> length (1, 200);
            std::vector<float> gains;
            for (int part = 0; part < 40; ++part)
            {
                auto some = randomGains (rng, 300);
                gains.insert (gains.end(), some.begin(), some.end());
                gains.insert (gains.end(), (size_t) (part % 3 == 0 ? 20000 : 500), 1.0f); // long enough to come to rest
            }

            std::vector<float> out;
            for (size_t start = 0; start < gains.size();)
            {
                const size_t n = std::min ((size_t) length (rng), gains.size() - start);
                out.resize (n);
                follower.processBlock (gains.data() + start, out.data(), (int) n, release);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ (out[i], naive.process (gains[start + i], release)) << "sample " << start + i;
                ASSERT_EQ (follower.getWindowMinimum(), naive.minimum) << "after sample " << start + n - 1;
                start += n;
            }
            EXPECT_EQ (follower.getValue(), 1.0f);
        }
}
