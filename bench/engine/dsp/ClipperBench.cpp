// Clip stage cost per clip mode at 48 kHz, 1x, stereo: drive held still and
// drive swept over its whole range, plus the worst 512-frame block against the
// median one (redesign spikes would show there).
#include "BenchRegistry.h"

#include "engine/dsp/ClipperStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockFrames = 512;
constexpr int measuredBlocks = 940; // about ten seconds
constexpr int warmupBlocks = 40;
constexpr float benchCeiling = 0.8f;
constexpr float staticDrive = 0.7f;
constexpr int sweepBlocks = 94; // one full 0..1 sweep of the drive per second
constexpr int runs = 5;

const char* const modeNames[] = { "Hard", "Soft", "Tube", "Tape", "Diode", "FET", "Iron", "Console", "Exciter", "Crush" };

// Programme-like stereo material: a few partials, a low thump and some noise,
// peaking above the ceiling so every curve works.
std::vector<float> makeSignal (int frames, int channel)
{
    std::vector<float> s ((size_t) frames);
    uint32_t seed = 12345u + (uint32_t) channel * 977u;
    for (int n = 0; n < frames; ++n)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = ((double) (seed >> 8) / 16777216.0) * 2.0 - 1.0;
        const double t = n / benchRate;
        constexpr double twoPi = juce::MathConstants<double>::twoPi;
        const double v = 0.55 * std::sin (twoPi * 110.0 * t + channel) + 0.3 * std::sin (twoPi * 1830.0 * t)
                         + 0.35 * std::sin (twoPi * 55.0 * t) * std::exp (-std::fmod (t, 0.5) * 8.0)
                         + 0.12 * noise;
        s[(size_t) n] = (float) v;
    }
    return s;
}

struct Result
{
    double nsPerFrame;      // mean over the measured blocks, best of the runs
    double worstOverMedian; // slowest block against the median block
};

const std::vector<float>& sourceSignal (int channel)
{
    static const std::vector<float> signals[2] = { makeSignal ((warmupBlocks + measuredBlocks) * blockFrames, 0),
                                                   makeSignal ((warmupBlocks + measuredBlocks) * blockFrames, 1) };
    return signals[channel];
}

// Per-block nanoseconds of one run from a freshly prepared stage.
std::vector<double> timeRun (int mode, bool automated)
{
    ClipperStage stage;
    stage.prepare ((float) benchRate, mode);
    stage.setClipMode (mode);
    DeveloperSnapshot dev;

    const auto& sourceL = sourceSignal (0);
    const auto& sourceR = sourceSignal (1);
    std::array<float, blockFrames> left {}, right {}, ceiling {}, drive {}, compensation {};
    ceiling.fill (benchCeiling);
    std::vector<double> blockNs;
    blockNs.reserve ((size_t) measuredBlocks);

    juce::ScopedNoDenormals noDenormals; // as the processor runs the chain
    for (int block = 0; block < warmupBlocks + measuredBlocks; ++block)
    {
        const size_t offset = (size_t) block * blockFrames;
        std::copy_n (sourceL.begin() + (long) offset, blockFrames, left.begin());
        std::copy_n (sourceR.begin() + (long) offset, blockFrames, right.begin());
        for (int n = 0; n < blockFrames; ++n)
        {
            if (automated)
            {
                // Triangle sweep 0..1..0: every sample a new drive value.
                const double phase = std::fmod ((double) (block * blockFrames + n) / (sweepBlocks * blockFrames), 2.0);
                drive[(size_t) n] = (float) (phase < 1.0 ? phase : 2.0 - phase);
            }
            else
            {
                drive[(size_t) n] = staticDrive;
            }
        }

        float* chans[] = { left.data(), right.data() };
        const auto start = bench::Clock::now();
        stage.process (chans, 2, 1, blockFrames, (float) benchRate, ceiling.data(), drive.data(), compensation.data(),
                       false, dev);
        const double seconds = bench::secondsSince (start);
        if (block >= warmupBlocks)
            blockNs.push_back (seconds * 1.0e9);
    }
    return blockNs;
}

// Each block keeps its fastest time over several runs: a redesign spike comes
// back in every run at the same block, a preemption by another process does
// not. Static and automated runs alternate so both meet the same machine load.
struct Tally
{
    std::vector<double> best;
    double bestMean = 0.0;

    void add (const std::vector<double>& blockNs)
    {
        double sum = 0.0;
        for (double ns : blockNs)
            sum += ns;
        const double mean = sum / ((double) blockNs.size() * blockFrames);
        if (best.empty())
        {
            best = blockNs;
            bestMean = mean;
            return;
        }
        for (size_t k = 0; k < blockNs.size(); ++k)
            best[k] = std::min (best[k], blockNs[k]);
        bestMean = std::min (bestMean, mean);
    }

    Result result() const
    {
        std::vector<double> sorted = best;
        std::sort (sorted.begin(), sorted.end());
        return { bestMean, sorted.back() / sorted[sorted.size() / 2] };
    }
};

std::pair<Result, Result> runMode (int mode)
{
    Tally still, swept;
    for (int run = 0; run < runs; ++run)
    {
        still.add (timeRun (mode, false));
        swept.add (timeRun (mode, true));
    }
    return { still.result(), swept.result() };
}
} // namespace

BENCH_CASE ("clipper modes 48k 1x stereo")
{
    double worstAutomatedRatio = 0.0, worstBlockRatio = 0.0;
    for (int mode = 0; mode < ClipperStage::numModes; ++mode)
    {
        const auto [still, swept] = runMode (mode);
        const std::string name = std::string ("clipper ") + modeNames[mode];
        bench::report (name + " static drive", still.nsPerFrame, "ns/frame");
        bench::report (name + " automated drive", swept.nsPerFrame, "ns/frame");
        bench::report (name + " automated / static", swept.nsPerFrame / still.nsPerFrame, "x (target <= 2)");
        bench::report (name + " worst block / median (static)", still.worstOverMedian, "x (target <= 4)");
        bench::report (name + " worst block / median (automated)", swept.worstOverMedian, "x (target <= 4)");
        worstAutomatedRatio = std::max (worstAutomatedRatio, swept.nsPerFrame / still.nsPerFrame);
        worstBlockRatio = std::max ({ worstBlockRatio, still.worstOverMedian, swept.worstOverMedian });
    }
    bench::report ("clipper highest automated / static", worstAutomatedRatio, "x");
    bench::report ("clipper highest worst block / median", worstBlockRatio, "x");
}
