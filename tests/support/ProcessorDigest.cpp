/*
 * Renders a repeatable synthetic signal through a newly built processor and records samples and
 * meter readings as one flat list with a running hash, so that two runs can be compared bit by
 * bit. settings() supplies the scenarios; run() applies one, prepares the processor, then for each
 * block fires the setting's event, generates input, processes it and appends the results through
 * Output::add. compare() matches a stored list with a new Output by position. The block pattern,
 * random seed, input formula and order of appended values are therefore part of the reference:
 * changing one of them invalidates values recorded earlier.
 */
#include "support/ProcessorDigest.h"

#include "support/ProcessorTestProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace ProcessorDigest
{
namespace
{
// Odd lengths reach every tail of the per-block loops.
constexpr int blockPattern[] = { 512, 480, 1, 37, 256, 1024, 3, 2048, 129, 64 };

using Processor = BrashivoreAudioProcessor;

// Takes the value in the parameter's own units and normalises it first, because
// setValueNotifyingHost expects 0 to 1. Unlike a store through raw(), this goes through the
// parameter object, so listeners are told.
void setParam (Processor& p, const char* id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// The parameter's raw value, stored directly as automation on the audio
// thread reaches it (no listener runs).
std::atomic<float>& raw (BrashivoreAudioProcessor& p, int trackedIndex)
{
    // This is the live atomic in plain units, not 0 to 1, so an event stores 3000.0f or a choice
    // index as it stands.
    return *p.getValueTreeState().getRawParameterValue (ParamIds::tracked[(size_t) trackedIndex]);
}

// Programme material whose level wanders from quiet to far over full scale.
void fillInput (juce::AudioBuffer<float>& b, int64_t start, double rate, std::mt19937& rng, bool faults)
{
    // Noise is drawn frame by frame across the channels, so the sequence does not depend on how
    // the run is cut into blocks. The C++ standard fixes the output of mt19937 but not the mapping
    // of this distribution, so another standard library may give other noise for the same seed.
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        // Time comes from the absolute frame number, which keeps the tones continuous across block
        // edges.
        const int64_t n = start + i;
        const double t = (double) n / rate;
        // The sine term spans 0 to 1, so the level moves between -30 dB (about 0.03) and +8 dB
        // (about 2.5), one full swing taking 1/0.7, or roughly 1.43, seconds.
        const double level = std::pow (10.0, (-30.0 + 38.0 * (0.5 + 0.5 * std::sin (twoPi * 0.7 * t))) / 20.0);
        // A 50 Hz burst restarts every quarter second, having decayed to e^-5, below 1 %, by then.
        const double thump = std::sin (twoPi * 50.0 * t) * std::exp (-std::fmod (t, 0.25) * 20.0);
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
        {
            // The small frequency offsets per channel keep left and right apart, which leaves a
            // side signal in stereo runs. The noise is drawn before a fault can replace v, so runs
            // with and without faults use up the same random numbers.
            double v = level * (0.5 * std::sin (twoPi * (110.0 + 3.0 * ch) * t) + 0.3 * std::sin (twoPi * (2310.0 + ch) * t)
                                + 0.25 * noise (rng))
                       + 0.8 * thump;
            if (faults)
            {
                // The faults repeat every 30000 frames: NaN at 1000 in the first channel and 1001
                // in the second, infinity at 9000 in every channel, then 0.6 held from 12001 to
                // 25999. Ordinary signal lies between them, so what the processor does after a
                // fault is recorded too.
                const int64_t k = n % 30000;
                if (k == 1000 + ch)
                    v = std::numeric_limits<double>::quiet_NaN();
                else if (k == 9000)
                    v = std::numeric_limits<double>::infinity();
                else if (k > 12000 && k < 40000 - 14000)
                    v = 0.6; // a DC stretch
            }
            b.setSample (ch, i, (float) v);
        }
    }
}
} // namespace

// Builds 41 settings for each of three oversampling values and one that switches between them, 124
// in all. Events count blocks, not time: one pass of blockPattern is 4554 frames, so a fullLength
// run of 96000 frames has 211 blocks, and a change scheduled later than that would not happen.
std::vector<Setting> settings()
{
    const char* const osNames[] = { "ZERO", "HQ", "ULTRA" };
    std::vector<Setting> list;
    for (int os = 0; os < 3; ++os)
    {
        const std::string o = osNames[os];
        const float osValue = (float) os;
        list.push_back ({ o + " default", 48000.0, 2, { { "Oversampling", osValue } }, {}, false });
        for (int mode = 0; mode < 10; ++mode)
        {
            const std::string m = std::to_string (mode);
            list.push_back ({ o + " mode " + m + " drive 60", 48000.0, 2,
                              { { "Oversampling", osValue }, { "ClipMode", (float) mode }, { "Drive", 60.0f } }, {}, false });
            // The drive starts at 50 and sweeps between 0 and 100, one cycle taking about 90
            // blocks (2 pi / 0.07).
            list.push_back ({ o + " mode " + m + " drive swept", 48000.0, 2,
                              { { "Oversampling", osValue }, { "ClipMode", (float) mode }, { "Ceiling", -3.0f } },
                              [] (Processor& p, int block)
                              { raw (p, ParamIds::idxDrive).store (100.0f * (float) (0.5 + 0.5 * std::sin (block * 0.07))); },
                              false });
            list.push_back ({ o + " mode " + m + " mono drive 85", 48000.0, 1,
                              { { "Oversampling", osValue }, { "ClipMode", (float) mode }, { "Drive", 85.0f } }, {}, false });
        }
        list.push_back ({ o + " dual mono diode", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 4.0f }, { "Drive", 80.0f }, { "DualMono", 1.0f } }, {}, false });
        list.push_back ({ o + " mid side post", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 2.0f }, { "Drive", 40.0f }, { "MidVolume", 6.0f },
                            { "SideVolume", -10.0f }, { "MSPostClip", 1.0f }, { "Ceiling", -6.0f } },
                          [] (Processor& p, int block)
                          { raw (p, ParamIds::idxMsPostClip).store ((block / 40) % 2 == 0 ? 1.0f : 0.0f); },
                          false });
        list.push_back ({ o + " filters and gains", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 3.0f }, { "Drive", 30.0f }, { "OutputHPF", 120.0f },
                            { "OutputLPF", 3000.0f }, { "Input", 6.0f }, { "Output", -3.0f } },
                          [] (Processor& p, int block)
                          {
                              // Half-periods of 25 and 35 blocks drift apart, so all four pairings
                              // occur: 120/3000 at block 0, 300/3000 at 25, 300/20000 at 35 and
                              // 120/20000 at 50.
                              raw (p, ParamIds::idxOutputHpf).store (block % 50 < 25 ? 120.0f : 300.0f);
                              raw (p, ParamIds::idxOutputLpf).store (block % 70 < 35 ? 3000.0f : 20000.0f);
                          },
                          false });
        list.push_back ({ o + " safety modes", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 5.0f }, { "Drive", 70.0f }, { "Input", 12.0f },
                            { "SafeLimiterMode", 0.0f } },
                          [] (Processor& p, int block)
                          { raw (p, ParamIds::idxSafeLimiterMode).store ((float) ((block / 30) % 3)); },
                          false });
        list.push_back ({ o + " delta and bypass", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 8.0f }, { "Drive", 50.0f } },
                          [] (Processor& p, int block)
                          {
                              // The two periods overlap to give each combination: neither at block
                              // 0, delta alone at 25, bypass alone at 60, both at 75.
                              p.getInterfaceFlags().deltaListen.store ((block / 25) % 2 == 1);
                              raw (p, ParamIds::idxBypass).store ((block / 60) % 2 == 1 ? 1.0f : 0.0f);
                          },
                          false });
        list.push_back ({ o + " developer values", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 9.0f }, { "Drive", 55.0f } },
                          [] (Processor& p, int block)
                          {
                              // The toggles flip every 20 blocks and the clip mode steps every 15,
                              // so the two change together only every 60 blocks. Block 0 already
                              // stores mode 0 over the prepared mode 9, which returns at block
                              // 135.
                              const bool on = (block / 20) % 2 == 0;
                              for (auto& t : p.getDeveloperValues().devToggles)
                                  t.store (on);
                              p.getDeveloperValues().preLowCut.store (on ? 0.0f : 30.0f);
                              p.getDeveloperValues().postLowCut.store (on ? 40.0f : 0.0f);
                              p.getDeveloperValues().stereoMismatch.store (0.03f);
                              p.getDeveloperValues().saturationPush.store (4.0f);
                              p.getDeveloperValues().modeEq[9].store (3.0f);
                              raw (p, ParamIds::idxClipMode).store ((float) ((block / 15) % 10));
                          },
                          false });
        list.push_back ({ o + " faults", 48000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 6.0f }, { "Drive", 65.0f } }, {}, true });
        list.push_back ({ o + " faults hard", 48000.0, 2, { { "Oversampling", osValue } }, {}, true });
        list.push_back ({ o + " 44.1k tape", 44100.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 3.0f }, { "Drive", 75.0f } }, {}, false });
        list.push_back ({ o + " 96k console", 96000.0, 2,
                          { { "Oversampling", osValue }, { "ClipMode", 7.0f }, { "Drive", 75.0f } }, {}, false });
    }
    // Preparation uses the processor's own Oversampling default; block 0 then stores 0, and the
    // value steps through 1 and 2 and round again every 45 blocks while audio is running.
    list.push_back ({ "oversampling switches", 48000.0, 2, { { "ClipMode", 1.0f }, { "Drive", 60.0f } },
                      [] (Processor& p, int block)
                      { raw (p, ParamIds::idxOversampling).store ((float) ((block / 45) % 3)); },
                      false });
    return list;
}

void Output::add (float v, bool meter)
{
    // Hashing the bit pattern tells 0.0 from -0.0 and one NaN from another, which comparing floats
    // would not.
    uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k)
    {
        // Bytes go in from the lowest up by shifting, so the hash does not depend on the machine's
        // byte order: 1.0f (0x3f800000) feeds 00, 00, 80, 3f. The meter flag is not hashed.
        hash ^= (bits >> (8 * k)) & 0xffu;
        hash *= 1099511628211ull;
    }
    values.push_back (v);
    isMeter.push_back (meter);
}

Difference compare (const std::vector<float>& reference, const Output& output)
{
    Difference d;
    d.sameLength = reference.size() == output.values.size();
    // With unequal lengths only the common front part is compared; sameLength reports the rest.
    for (size_t k = 0; k < std::min (reference.size(), output.values.size()); ++k)
    {
        const float a = reference[k], b = output.values[k];
        // Equal bits are skipped first, so a NaN or infinity that matches its reference is no
        // difference. 0.0 against -0.0 does count in differing, with a size of 0.
        if (std::memcmp (&a, &b, sizeof a) == 0)
            continue;
        ++d.differing;
        double diff = std::fabs ((double) a - (double) b);
        // A NaN has to be replaced before std::max, whose comparison with NaN is false and would
        // keep the old maximum.
        diff = std::isnan (diff) ? std::numeric_limits<double>::infinity() : diff;
        d.largest = std::max (d.largest, diff);
        if (! output.isMeter[k])
            d.largestAudio = std::max (d.largestAudio, diff);
    }
    return d;
}

Output run (const Setting& s, int64_t frames, bool exactTanh)
{
    Processor p;
    if (s.channels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        p.setBusesLayout (layout);
    }
    for (const auto& [id, value] : s.params)
        setParam (p, id, value);
    p.setRateAndBufferSizeDetails (s.rate, 512);
    p.prepareToPlay (s.rate, 512);
    ProcessorTestProbe (p).chain().clipper.setExactTanh (exactTanh);

    // The storage must hold the largest entry of blockPattern. Blocks of 1024 and 2048 also exceed
    // the 512 announced in prepareToPlay, so runs cover blocks larger than promised.
    juce::AudioBuffer<float> buffer (s.channels, 2048);
    juce::MidiBuffer midi;
    std::mt19937 rng (7);
    Output d;
    int64_t done = 0;
    for (int block = 0; done < frames; ++block)
    {
        // The last block is cut to fit: in a 96000-frame run, block 210 would be 512 but only 366
        // frames remain.
        const int n = (int) std::min<int64_t> (blockPattern[block % (int) std::size (blockPattern)], frames - done);
        if (s.perBlock)
            s.perBlock (p, block);
        // The view refers to the first n samples of buffer without copying, so the processor sees
        // a block of exactly n.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), s.channels, n);
        fillInput (view, done, s.rate, rng, s.injectFaults);
        p.processBlock (view, midi);
        for (int ch = 0; ch < s.channels; ++ch)
            for (int i = 0; i < n; ++i)
                d.add (view.getSample (ch, i), false);
        d.add (p.getMeterBlock().peakDbL.load(), true);
        d.add (p.getMeterBlock().peakDbR.load(), true);
        d.add (p.getMeterBlock().grDbL.load(), true);
        d.add (p.getMeterBlock().grDbR.load(), true);
        done += n;
    }
    return d;
}
} // namespace ProcessorDigest
