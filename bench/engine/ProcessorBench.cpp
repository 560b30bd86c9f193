// Whole-processor figures: ns per stereo frame at 48 kHz in blocks of 512.
#include "BenchRegistry.h"
#include "BlockTiming.h"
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
// The first two fields are choice indices, into oversamplingNames and
// ParameterLayout::clipModeChoices. Callers fill the struct by position, as in { os, 3, 60.0f,
// true }, so the field order must stay.
struct Setup
{
    int oversampling = 0;
    int clipMode = 0;
    float drive = 60.0f;
    bool automateDrive = false;
};

// Takes the value in the parameter's own units, for example Drive 60, and converts it because the
// host setter expects 0 to 1.
void setParam (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// The parameter's raw value, stored directly as automation on the audio
// thread reaches it (no listener runs).
std::atomic<float>& raw (BrashivoreAudioProcessor& p, int trackedIndex)
{
    // The stored value is in plain units, so no 0 to 1 conversion applies here.
    return *p.getValueTreeState().getRawParameterValue (ParamIds::tracked[(size_t) trackedIndex]);
}

using bench::Figures;

// A freshly prepared processor with these settings, as a timing subject.
bench::Subject processorWith (const Setup& s)
{
    // s is captured by value so the subject can outlive the caller's Setup. Each call builds a new
    // processor, so no run inherits another's state.
    return [s]() -> bench::BlockFn
    {
        auto p = std::make_shared<BrashivoreAudioProcessor>();
        setParam (*p, "Oversampling", (float) s.oversampling);
        setParam (*p, "ClipMode", (float) s.clipMode);
        setParam (*p, "Drive", s.drive);
        // prepareToPlay alone does not update the rate and block size that JUCE's AudioProcessor
        // reports, so they are set first.
        p->setRateAndBufferSizeDetails (bench::blockRate, bench::blockFrames);
        p->prepareToPlay (bench::blockRate, bench::blockFrames);
        auto midi = std::make_shared<juce::MidiBuffer>();
        // std::function needs a copyable callable, hence the shared pointers; they also keep the
        // processor and MIDI buffer alive as long as the block function.
        return [p, midi, s] (juce::AudioBuffer<float>& buffer, int block)
        {
            // One drive value per block, on a sine between 0 and 100 with a period of about 126
            // blocks: block 50 gives 50, block 81 nearly 100.
            if (s.automateDrive && block >= bench::warmupBlocks)
                raw (*p, ParamIds::idxDrive).store (100.0f * (float) (0.5 + 0.5 * std::sin ((block - bench::warmupBlocks) * 0.05)));
            p->processBlock (buffer, *midi);
        };
    };
}

Figures measure (const Setup& s) { return bench::measure (processorWith (s)); }

// Indexed by the value given to the Oversampling parameter, so the order must match its choices.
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
        // The temporary string behind toRawUTF8 lives until the end of the whole call, long enough
        // for report to print it.
        report (name + " Default preset: ns/stereo frame", preset.nsPerFrame,
                (juce::String ("ns (target <= ") + juce::String (targets[os], 0) + ")").toRawUTF8());
        report (name + " Default preset: worst block / median block", preset.worstOverMedian(), "x (target <= 4)");

        const auto hard = measure ({ os, 0, 60.0f, false });
        report (name + " Hard drive 60: ns/stereo frame", hard.nsPerFrame, "ns");
        report (name + " Hard drive 60: worst block / median block", hard.worstOverMedian(), "x");

        Figures heaviest;
        int heaviestMode = 0;
        for (int mode = 1; mode < 10; ++mode)
        {
            const auto f = measure ({ os, mode, 60.0f, false });
            // Chosen by mean cost alone; the worst block ratio reported below belongs to that mode
            // and need not be the highest of the nine.
            if (f.nsPerFrame > heaviest.nsPerFrame)
            {
                heaviest = f;
                heaviestMode = mode;
            }
        }
        const juce::String heavyName = name + " heaviest (" + ParameterLayout::clipModeChoices[heaviestMode] + " drive 60)";
        report (heavyName + ": ns/stereo frame", heaviest.nsPerFrame, "ns");
        report (heavyName + ": worst block / median block", heaviest.worstOverMedian(), "x");
    }
}

// Every clip mode at drive 60 against "Hard" at the same oversampling setting,
// with the "Default" preset above them. The subjects of one setting are timed
// in turn, so the ratios hold even while the machine's load drifts.
BENCH_CASE ("processor clip mode table")
{
    constexpr int numModes = 10;
    // Row 0 holds the preset and row m + 1 clip mode m, so table[1] is Hard at drive 60; columns
    // are oversampling settings.
    Figures table[numModes + 1][3];
    for (int os = 0; os < 3; ++os)
    {
        // The order of the subjects fixes the table rows, since measureInTurn returns its figures
        // in the same order.
        std::vector<bench::Subject> subjects { processorWith ({ os, 0, 0.0f, false }) };
        for (int mode = 0; mode < numModes; ++mode)
            subjects.push_back (processorWith ({ os, mode, 60.0f, false }));
        const auto figures = bench::measureInTurn (subjects);
        for (size_t row = 0; row < figures.size(); ++row)
            table[row][os] = figures[row];
    }

    std::printf ("ns per stereo frame, 48 kHz, blocks of 512; (worst block / median block); cost / \"Hard\" drive 60\n");
    std::printf ("%-16s", "");
    for (const char* os : oversamplingNames)
        std::printf ("  %-24s", os);
    std::printf ("\n");
    for (int row = 0; row <= numModes; ++row)
    {
        const juce::String name = row == 0 ? juce::String ("Default preset") : ParameterLayout::clipModeChoices[row - 1];
        std::printf ("%-16s", name.toRawUTF8());
        for (int os = 0; os < 3; ++os)
        {
            const Figures& f = table[row][os];
            // The last figure divides by row 1 of the same column, so the Hard row shows 1.00x.
            std::printf ("  %6.1f (%4.2f) %5.2fx      ", f.nsPerFrame, f.worstOverMedian(), f.nsPerFrame / table[1][os].nsPerFrame);
        }
        std::printf ("\n");
    }
    std::fflush (stdout);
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
    for (int run = 0; run < bench::timedRuns; ++run)
    {
        // A fresh processor and the same noise seed make block b do the same work in each run,
        // which the per-block minimum depends on.
        BrashivoreAudioProcessor p;
        p.setRateAndBufferSizeDetails (bench::blockRate, bench::blockFrames);
        p.prepareToPlay (bench::blockRate, bench::blockFrames);
        juce::AudioBuffer<float> buffer (2, bench::blockFrames);
        juce::MidiBuffer midi;
        std::mt19937 rng (2);
        double total = 0;
        for (int b = 0; b < switchBlocks; ++b)
        {
            // Blocks 0, 20, 40 and 60 select settings 0, 1, 2 and 0. The store comes before the
            // clock starts, so only the response inside processBlock is timed.
            if (b % 20 == 0)
                raw (p, ParamIds::idxOversampling).store ((float) ((b / 20) % 3));
            bench::fillSignal (buffer, (int64_t) b * bench::blockFrames, rng);
            const auto start = bench::Clock::now();
            p.processBlock (buffer, midi);
            const double ns = bench::secondsSince (start) * 1.0e9;
            // The first run must assign, because the initial zero would win every minimum.
            best[(size_t) b] = run == 0 ? ns : std::min (best[(size_t) b], ns);
            total += ns;
        }
        const double mean = total / switchBlocks;
        bestMean = run == 0 ? mean : std::min (bestMean, mean);
    }
    // Nanoseconds become microseconds; for scale, 512 frames at 48 kHz last about 10667 us.
    bench::report ("switching every 20 blocks: mean block", bestMean / 1000.0, "us");
    bench::report ("switching every 20 blocks: worst block", *std::max_element (best.begin(), best.end()) / 1000.0, "us");
}

// One short run for a profiler (valgrind --tool=callgrind --toggle-collect=...processBlock*):
// BRASHIVORE_PROFILE="oversampling clipMode drive", e.g. "1 0 0"; default "0 0 0".
BENCH_CASE ("processor profile run")
{
    Setup s;
    s.drive = 0.0f; // the "Default" preset unless told otherwise
    // sscanf leaves the fields it does not reach unchanged, so "1 3" still runs at drive 0.
    if (const char* setting = std::getenv ("BRASHIVORE_PROFILE"))
        std::sscanf (setting, "%d %d %f", &s.oversampling, &s.clipMode, &s.drive);
    const auto blockNs = bench::timeRun (processorWith (s));
    double total = 0.0;
    for (double ns : blockNs)
        total += ns;
    report ("profile run: ns/stereo frame", total / ((double) blockNs.size() * bench::blockFrames), "ns");
}
