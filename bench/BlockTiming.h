#pragma once

#include "BenchRegistry.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// Per-block timing of anything that processes stereo blocks in place (the
// processor, a third-party plug-in), on one music-like signal at 48 kHz in
// blocks of 512, so figures of different subjects compare directly.
namespace bench
{
constexpr double blockRate = 48000.0;
constexpr int blockFrames = 512;
constexpr int timedSeconds = 4;
constexpr int warmupBlocks = 50;
constexpr int timedRuns = 5;

// Processes one block in place; the block index lets a subject automate.
using BlockFn = std::function<void (juce::AudioBuffer<float>& block, int blockIndex)>;
// Makes a fresh, prepared instance and returns its block function (empty when
// the subject is not available).
using Subject = std::function<BlockFn()>;

// Two detuned tones and noise at a loud mastered level (peaks near 0 dBFS).
inline void fillSignal (juce::AudioBuffer<float>& b, int64_t start, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = (double) (start + i) / blockRate;
            b.setSample (ch, i, (float) (0.5 * std::sin (2 * juce::MathConstants<double>::pi * 110.0 * t)
                                         + 0.3 * std::sin (2 * juce::MathConstants<double>::pi * (2310.0 + ch) * t))
                                    + noise (rng));
        }
}

struct Figures
{
    double nsPerFrame = 0, medianBlockNs = 0, worstBlockNs = 0;
    double worstOverMedian() const { return medianBlockNs > 0 ? worstBlockNs / medianBlockNs : 0.0; }
};

// Per-block nanoseconds of one run of a fresh instance (empty when unavailable).
inline std::vector<double> timeRun (const Subject& subject)
{
    const BlockFn process = subject();
    if (! process)
        return {};
    juce::AudioBuffer<float> buffer (2, blockFrames);
    std::mt19937 rng (1);
    const int blocks = (int) (timedSeconds * blockRate / blockFrames);
    std::vector<double> blockNs;
    blockNs.reserve ((size_t) blocks);

    // Warm-up: settles smoothers and caches.
    for (int b = 0; b < warmupBlocks; ++b)
    {
        fillSignal (buffer, (int64_t) b * blockFrames, rng);
        process (buffer, b);
    }
    for (int b = 0; b < blocks; ++b)
    {
        fillSignal (buffer, (int64_t) b * blockFrames, rng);
        const auto start = Clock::now();
        process (buffer, b);
        blockNs.push_back (secondsSince (start) * 1.0e9);
    }
    return blockNs;
}

// Several runs of each subject, taken in turn so a change of load on the
// machine touches them alike. The mean is the best run's (other loads only
// ever add time); each block keeps its fastest time over the runs, so a spike
// that repeats at the same block counts and a preemption does not.
inline std::vector<Figures> measureInTurn (const std::vector<Subject>& subjects, int runs = timedRuns)
{
    std::vector<std::vector<double>> best (subjects.size());
    std::vector<double> bestMean (subjects.size(), 0.0);
    for (int run = 0; run < runs; ++run)
        for (size_t s = 0; s < subjects.size(); ++s)
        {
            const auto blockNs = timeRun (subjects[s]);
            if (blockNs.empty())
                continue;
            double total = 0.0;
            for (double ns : blockNs)
                total += ns;
            const double mean = total / ((double) blockNs.size() * blockFrames);
            if (best[s].empty())
            {
                best[s] = blockNs;
                bestMean[s] = mean;
                continue;
            }
            bestMean[s] = std::min (bestMean[s], mean);
            for (size_t k = 0; k < best[s].size(); ++k)
                best[s][k] = std::min (best[s][k], blockNs[k]);
        }

    std::vector<Figures> figures (subjects.size());
    for (size_t s = 0; s < subjects.size(); ++s)
    {
        if (best[s].empty())
            continue;
        std::sort (best[s].begin(), best[s].end());
        figures[s] = { bestMean[s], best[s][best[s].size() / 2], best[s].back() };
    }
    return figures;
}

inline Figures measure (const Subject& subject) { return measureInTurn ({ subject }).front(); }
} // namespace bench
