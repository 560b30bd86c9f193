// Whole-processor figures: ns per stereo frame at 48 kHz in blocks of 512.
#include "BenchRegistry.h"
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 4;
constexpr int runs = 5;

struct Setup
{
    int oversampling = 0;
    int clipMode = 0;
    float drive = 60.0f;
    bool automateDrive = false;
};

void setParam (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// The parameter's raw value, stored directly as automation on the audio
// thread reaches it (no listener runs).
std::atomic<float>& raw (BrashivoreAudioProcessor& p, int trackedIndex)
{
    return *p.getValueTreeState().getRawParameterValue (ParamIds::tracked[(size_t) trackedIndex]);
}

// Music-like test signal: two detuned tones and noise at a loud mastered level.
void fillSignal (juce::AudioBuffer<float>& b, int64_t start, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = (double) (start + i) / benchRate;
            b.setSample (ch, i, (float) (0.5 * std::sin (2 * juce::MathConstants<double>::pi * 110.0 * t)
                                         + 0.3 * std::sin (2 * juce::MathConstants<double>::pi * (2310.0 + ch) * t))
                                    + noise (rng));
        }
}

struct Figures
{
    double nsPerFrame = 0, medianBlockNs = 0, worstBlockNs = 0;
};

// Per-block nanoseconds of one run from a freshly prepared processor.
std::vector<double> timeRun (const Setup& s)
{
    BrashivoreAudioProcessor p;
    setParam (p, "Oversampling", (float) s.oversampling);
    setParam (p, "ClipMode", (float) s.clipMode);
    setParam (p, "Drive", s.drive);
    p.setRateAndBufferSizeDetails (benchRate, blockSize);
    p.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 rng (1);
    const int blocks = (int) (seconds * benchRate / blockSize);
    std::vector<double> blockNs;
    blockNs.reserve ((size_t) blocks);

    // Warm-up: settles smoothers and caches.
    for (int b = 0; b < 50; ++b)
    {
        fillSignal (buffer, (int64_t) b * blockSize, rng);
        p.processBlock (buffer, midi);
    }

    for (int b = 0; b < blocks; ++b)
    {
        fillSignal (buffer, (int64_t) b * blockSize, rng);
        if (s.automateDrive)
            raw (p, ParamIds::idxDrive).store (100.0f * (float) (0.5 + 0.5 * std::sin (b * 0.05)));
        const auto start = bench::Clock::now();
        p.processBlock (buffer, midi);
        blockNs.push_back (bench::secondsSince (start) * 1.0e9);
    }
    return blockNs;
}

// Several runs of the same material: the mean is the best run's (other loads on
// the machine only ever add time), and each block keeps its fastest time over
// the runs, so a spike that repeats at the same block counts and a preemption
// does not.
Figures measure (const Setup& s)
{
    std::vector<double> best;
    double bestMean = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        const auto blockNs = timeRun (s);
        double total = 0.0;
        for (double ns : blockNs)
            total += ns;
        const double mean = total / ((double) blockNs.size() * blockSize);
        if (run == 0)
        {
            best = blockNs;
            bestMean = mean;
            continue;
        }
        bestMean = std::min (bestMean, mean);
        for (size_t k = 0; k < best.size(); ++k)
            best[k] = std::min (best[k], blockNs[k]);
    }
    std::sort (best.begin(), best.end());
    return { bestMean, best[best.size() / 2], best.back() };
}

const char* const oversamplingNames[] = { "ZERO", "HQ", "ULTRA" };

void report (const juce::String& what, double value, const char* unit) { bench::report (what.toStdString(), value, unit); }
} // namespace

// The factory "Default" preset's settings (Hard, Drive 0, Ceiling 0 dB, Safe)
// against the targets, then Hard at drive 60 and the heaviest clip mode at drive 60.
BENCH_CASE ("processor per oversampling setting")
{
    const double targets[] = { 60.0, 150.0, 300.0 };
    for (int os = 0; os < 3; ++os)
    {
        const juce::String name = juce::String ("processor ") + oversamplingNames[os];
        const auto preset = measure ({ os, 0, 0.0f, false });
        report (name + " Default preset: ns/stereo frame", preset.nsPerFrame,
                (juce::String ("ns (target <= ") + juce::String (targets[os], 0) + ")").toRawUTF8());
        report (name + " Default preset: worst block / median block", preset.worstBlockNs / preset.medianBlockNs, "x (target <= 4)");

        const auto hard = measure ({ os, 0, 60.0f, false });
        report (name + " Hard drive 60: ns/stereo frame", hard.nsPerFrame, "ns");
        report (name + " Hard drive 60: worst block / median block", hard.worstBlockNs / hard.medianBlockNs, "x");

        Figures heaviest;
        int heaviestMode = 0;
        for (int mode = 1; mode < 10; ++mode)
        {
            const auto f = measure ({ os, mode, 60.0f, false });
            if (f.nsPerFrame > heaviest.nsPerFrame)
            {
                heaviest = f;
                heaviestMode = mode;
            }
        }
        const juce::String heavyName = name + " heaviest (" + ParameterLayout::clipModeChoices[heaviestMode] + " drive 60)";
        report (heavyName + ": ns/stereo frame", heaviest.nsPerFrame, "ns");
        report (heavyName + ": worst block / median block", heaviest.worstBlockNs / heaviest.medianBlockNs, "x");
    }
}

BENCH_CASE ("processor per clip mode")
{
    for (int os = 0; os < 3; ++os)
        for (int mode = 0; mode < 10; ++mode)
        {
            const auto f = measure ({ os, mode, 60.0f, false });
            report (juce::String ("processor ") + oversamplingNames[os] + " " + ParameterLayout::clipModeChoices[mode]
                               + ": ns/stereo frame",
                           f.nsPerFrame, "ns");
        }
}

BENCH_CASE ("processor drive automation")
{
    for (int os = 0; os < 3; ++os)
    {
        const auto still = measure ({ os, 3, 60.0f, false });
        const auto moving = measure ({ os, 3, 60.0f, true });
        report (juce::String ("processor ") + oversamplingNames[os] + " Tape automated / static drive", moving.nsPerFrame / still.nsPerFrame, "x");
    }
}

BENCH_CASE ("processor oversampling switch")
{
    // Per-block times of several runs over the same material; each block keeps
    // its fastest time, as in measure().
    constexpr int switchBlocks = 400;
    std::vector<double> best ((size_t) switchBlocks, 0.0);
    double bestMean = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        BrashivoreAudioProcessor p;
        p.setRateAndBufferSizeDetails (benchRate, blockSize);
        p.prepareToPlay (benchRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::mt19937 rng (2);
        double total = 0;
        for (int b = 0; b < switchBlocks; ++b)
        {
            if (b % 20 == 0)
                raw (p, ParamIds::idxOversampling).store ((float) ((b / 20) % 3));
            fillSignal (buffer, (int64_t) b * blockSize, rng);
            const auto start = bench::Clock::now();
            p.processBlock (buffer, midi);
            const double ns = bench::secondsSince (start) * 1.0e9;
            best[(size_t) b] = run == 0 ? ns : std::min (best[(size_t) b], ns);
            total += ns;
        }
        const double mean = total / switchBlocks;
        bestMean = run == 0 ? mean : std::min (bestMean, mean);
    }
    bench::report ("switching every 20 blocks: mean block", bestMean / 1000.0, "us");
    bench::report ("switching every 20 blocks: worst block", *std::max_element (best.begin(), best.end()) / 1000.0, "us");
}

// One short run for a profiler (valgrind --tool=callgrind --toggle-collect=...processBlock*):
// BRASHIVORE_PROFILE="oversampling clipMode drive", e.g. "1 0 0"; default "0 0 0".
BENCH_CASE ("processor profile run")
{
    Setup s;
    s.drive = 0.0f; // the "Default" preset unless told otherwise
    if (const char* setting = std::getenv ("BRASHIVORE_PROFILE"))
        std::sscanf (setting, "%d %d %f", &s.oversampling, &s.clipMode, &s.drive);
    const auto blockNs = timeRun (s);
    double total = 0.0;
    for (double ns : blockNs)
        total += ns;
    report ("profile run: ns/stereo frame", total / ((double) blockNs.size() * blockSize), "ns");
}
