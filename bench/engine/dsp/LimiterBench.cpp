/*
 * Times two limiters on the same swelling noise and reports nanoseconds per stereo frame. Each
 * case prepares a limiter and hands timeBlocks a body that processes one block in place.
 * timeBlocks owns the signal, the clock and the choice of the best run, so the cases are measured
 * alike and preparation stays untimed. A body must handle exactly blockSize frames, the length of
 * the buffers it is given.
 */
#include "BenchRegistry.h"

#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/SafetyLimiter.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 4000; // about 43 s of stereo audio per case
constexpr int runs = 3;

// Noise with a slow swell, so a fair share of blocks cross the ceiling.
void fillSignal (std::vector<float>& left, std::vector<float>& right, std::mt19937& rng, int block)
{
    std::normal_distribution<float> noise (0.0f, 0.35f);
    // The gain moves between 0 and 1.2 as the block number advances, one cycle per 628 or so.
    const float swell = 0.6f + 0.6f * (float) std::sin (0.01 * block);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = swell * noise (rng);
        right[i] = swell * noise (rng);
    }
}

template <typename Body>
void timeBlocks (const char* what, Body&& body)
{
    std::mt19937 rng (11);
    std::vector<float> left (blockSize), right (blockSize);
    std::vector<std::vector<float>> signal;
    // Pre-generate a cycle of blocks so the timing covers only the limiter.
    constexpr int distinct = 64;
    for (int b = 0; b < distinct; ++b)
    {
        // The stride of 61 moves the swell 0.61 rad per stored block, so 64 blocks span about six
        // swells; consecutive numbers would cover a tenth of one. Left lands at index 2b, right at
        // 2b + 1.
        fillSignal (left, right, rng, b * 61);
        signal.push_back (left);
        signal.push_back (right);
    }
    // Best of several runs: other loads on the machine only ever add time.
    double best = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        double seconds = 0.0;
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto& l = signal[(size_t) (2 * (b % distinct))];
            const auto& r = signal[(size_t) (2 * (b % distinct) + 1)];
            // The body overwrites its input, so each block is copied afresh, before the clock
            // starts.
            std::copy (l.begin(), l.end(), left.begin());
            std::copy (r.begin(), r.end(), right.begin());
            const auto start = bench::Clock::now();
            body (left.data(), right.data());
            seconds += bench::secondsSince (start);
        }
        best = run == 0 ? seconds : std::min (best, seconds);
    }
    // Divides by 2048000 frames: a best run of 0.02048 s gives 10 ns.
    bench::report (what, best * 1.0e9 / ((double) numBlocks * blockSize), "ns/stereo frame");
}
} // namespace

BENCH_CASE ("limiter/ceiling lookahead 48k")
{
    CeilingLimiter limiter;
    limiter.prepare (benchRate);
    const std::vector<float> ceiling (blockSize, (float) std::pow (10.0, -1.0001 / 20.0));
    const std::vector<float> weight (blockSize, 0.0f), unity (blockSize, 1.0f);
    for (bool dualMono : { false, true })
        timeBlocks (dualMono ? "ceiling limiter, dual mono, 48 kHz" : "ceiling limiter, linked, 48 kHz",
                    [&] (float* l, float* r)
                    {
                        float minL = 1.0f, minR = 1.0f;
                        limiter.process (l, r, blockSize, ceiling.data(), weight.data(), unity.data(), unity.data(),
                                         unity.data(), dualMono, minL, minR);
                    });
}

BENCH_CASE ("limiter/safety 48k")
{
    for (int mode : { SafetyLimiter::safe, SafetyLimiter::aggro })
    {
        // The mode is fixed in prepare, so each one gets its own limiter.
        SafetyLimiter limiter;
        limiter.prepare (benchRate, benchRate, mode);
        timeBlocks (mode == SafetyLimiter::safe ? "safety limiter, Safe, 48 kHz" : "safety limiter, Aggro, 48 kHz",
                    [&] (float* l, float* r)
                    {
                        float* channels[] = { l, r };
                        limiter.process (channels, 2, blockSize);
                    });
    }
}
