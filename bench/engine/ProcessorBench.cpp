// Whole-processor figures: ns per stereo frame at 48 kHz in blocks of 512.
#include "BenchRegistry.h"
#include "engine/BrashivoreAudioProcessor.h"
#include "engine/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 4;

struct Setup
{
    int oversampling = 0;
    int clipMode = 0;
    float drive = 60.0f;
    bool automateDrive = false;
};

void setParam (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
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

Figures measure (const Setup& s)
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

    double total = 0;
    for (int b = 0; b < blocks; ++b)
    {
        fillSignal (buffer, (int64_t) b * blockSize, rng);
        if (s.automateDrive)
            p.rawParams[ParamIds::idxDrive]->store (100.0f * (float) (0.5 + 0.5 * std::sin (b * 0.05)));
        const auto start = bench::Clock::now();
        p.processBlock (buffer, midi);
        const double ns = bench::secondsSince (start) * 1.0e9;
        total += ns;
        blockNs.push_back (ns);
    }
    std::sort (blockNs.begin(), blockNs.end());
    return { total / ((double) blocks * blockSize), blockNs[blockNs.size() / 2], blockNs.back() };
}

const char* const oversamplingNames[] = { "ZERO", "HQ", "ULTRA" };

void report (const juce::String& what, double value, const char* unit) { bench::report (what.toStdString(), value, unit); }
} // namespace

BENCH_CASE ("processor per oversampling setting")
{
    for (int os = 0; os < 3; ++os)
    {
        const auto f = measure ({ os, 0, 60.0f, false });
        report (juce::String ("processor ") + oversamplingNames[os] + " Hard drive 60: ns/stereo frame", f.nsPerFrame, "ns");
        report (juce::String ("processor ") + oversamplingNames[os] + " worst block / median block", f.worstBlockNs / f.medianBlockNs, "x");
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
    BrashivoreAudioProcessor p;
    p.setRateAndBufferSizeDetails (benchRate, blockSize);
    p.prepareToPlay (benchRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 rng (2);
    double worst = 0, total = 0;
    int count = 0;
    for (int b = 0; b < 400; ++b)
    {
        if (b % 20 == 0)
            p.rawParams[ParamIds::idxOversampling]->store ((float) ((b / 20) % 3));
        fillSignal (buffer, (int64_t) b * blockSize, rng);
        const auto start = bench::Clock::now();
        p.processBlock (buffer, midi);
        const double ns = bench::secondsSince (start) * 1.0e9;
        worst = std::max (worst, ns);
        total += ns;
        ++count;
    }
    bench::report ("switching every 20 blocks: mean block", total / count / 1000.0, "us");
    bench::report ("switching every 20 blocks: worst block", worst / 1000.0, "us");
}
