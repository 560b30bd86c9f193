// Figures users compare clippers by: reported latency per rate, ceiling
// compliance (sample and 4x true peak) and aliasing of a hard-clipped sine.
#include "BenchRegistry.h"
#include "engine/BrashivoreAudioProcessor.h"

#include <cmath>
#include <random>

namespace
{
const char* const oversamplingNames[] = { "ZERO", "HQ", "ULTRA" };

void setParam (BrashivoreAudioProcessor& p, const char* id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void prepare (BrashivoreAudioProcessor& p, double rate, int block)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Processes in place, with a shorter last block where the length does not divide: 288000 samples
// in blocks of 512 make 562 full blocks and one of 256.
void run (BrashivoreAudioProcessor& p, juce::AudioBuffer<float>& audio, int block)
{
    juce::MidiBuffer midi;
    for (int offset = 0; offset < audio.getNumSamples(); offset += block)
    {
        const int n = juce::jmin (block, audio.getNumSamples() - offset);
        // This constructor refers to the channel memory without copying, so the processor writes
        // straight into audio.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), offset, n);
        p.processBlock (view, midi);
    }
}

// Largest magnitude after 4x upsampling, leaving out the first skip samples, counted at the
// original rate.
float truePeak4x (const juce::AudioBuffer<float>& audio, int skip)
{
    // The 2 is an exponent: two doubling stages give a factor of 4.
    juce::dsp::Oversampling<float> os ((size_t) audio.getNumChannels(), 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true);
    os.initProcessing ((size_t) audio.getNumSamples());
    juce::AudioBuffer<float> copy (audio);
    juce::dsp::AudioBlock<float> block (copy);
    auto up = os.processSamplesUp (block);
    // Both the skip and the filter latency are in original-rate samples, hence times 4: a skip of
    // 24000 starts at index 96000 plus the latency.
    const size_t start = (size_t) skip * 4 + (size_t) os.getLatencyInSamples() * 4;
    float peak = 0.0f;
    for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        for (size_t i = start; i < up.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (up.getSample ((int) ch, (int) i)));
    return peak;
}

void report (const juce::String& what, double value, const char* unit) { bench::report (what.toStdString(), value, unit); }
} // namespace

// Oversampling is set before preparing, so the latency is read for the setting and rate just
// prepared.
BENCH_CASE ("quality latency per rate")
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (int os = 0; os < 3; ++os)
        {
            BrashivoreAudioProcessor p;
            setParam (p, "Oversampling", (float) os);
            prepare (p, rate, 512);
            report (juce::String (rate / 1000.0, 1) + " kHz " + oversamplingNames[os] + ": reported latency",
                    p.getLatencySamples(), "samples");
        }
}

BENCH_CASE ("quality ceiling compliance")
{
    // A loud, mastered-style signal: kick-like low tone, bright tones and noise,
    // driven 6 dB into a -1 dB ceiling with the safety limiter off.
    const double rate = 48000.0;
    const int length = (int) rate * 6;
    juce::AudioBuffer<float> signal (2, length);
    std::mt19937 rng (5);
    std::normal_distribution<float> noise (0.0f, 0.12f);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // The envelope restarts every half second at 1 and falls to about 0.0025 (e^-6), which
        // gives two kicks per second.
        const double kick = std::exp (-std::fmod (t, 0.5) * 12.0) * std::sin (2 * juce::MathConstants<double>::pi * 55.0 * t);
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, (float) (0.6 * kick + 0.25 * std::sin (2 * juce::MathConstants<double>::pi * (3520.0 + 7 * ch) * t)
                                              + 0.15 * std::sin (2 * juce::MathConstants<double>::pi * 11025.0 * t))
                                         + noise (rng));
    }
    const float ceiling = std::pow (10.0f, -1.0f / 20.0f);
    for (int os = 0; os < 3; ++os)
    {
        BrashivoreAudioProcessor p;
        setParam (p, "Oversampling", (float) os);
        setParam (p, "Ceiling", -1.0f);
        setParam (p, "Input", 6.0f);
        setParam (p, "SafeLimiterMode", 0.0f);
        prepare (p, rate, 512);
        // run overwrites its buffer, so each oversampling setting gets its own copy.
        auto out = signal;
        run (p, out, 512);
        // Half a second, 24000 samples, is left out of both peaks so that start-up does not count.
        const int skip = (int) rate / 2;
        const float samplePeak = out.getMagnitude (skip, length - skip);
        const float tp = truePeak4x (out, skip);
        // 0 dB means exactly at the ceiling and positive values exceed it: a peak of 0.9 reads
        // about 0.08 dB.
        report (juce::String (oversamplingNames[os]) + ": sample peak over the ceiling", 20.0 * std::log10 (samplePeak / ceiling), "dB");
        report (juce::String (oversamplingNames[os]) + ": 4x true peak over the ceiling", 20.0 * std::log10 (tp / ceiling), "dB");
    }
}

BENCH_CASE ("quality aliasing")
{
    // A sine at -6 dBFS with the input 12 dB up, hard-clipped at 0 dB, at 44.1 kHz.
    // Aliases are everything that is not DC or a harmonic below Nyquist; the
    // figure is their power relative to the fundamental.
    const double rate = 44100.0;
    constexpr int order = 15, size = 1 << order;
    juce::dsp::FFT fft (order);
    // Left unnormalised, since only a ratio of powers is reported and the window's gain cancels.
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    for (double freq : { 5000.0, 10000.0 })
        for (int os = 0; os < 3; ++os)
        {
            BrashivoreAudioProcessor p;
            setParam (p, "Oversampling", (float) os);
            setParam (p, "Input", 12.0f);
            setParam (p, "SafeLimiterMode", 0.0f);
            prepare (p, rate, 512);
            // The first 8192 samples are processed but kept out of the analysis, so start-up does
            // not colour the spectrum.
            const int settle = 8192;
            juce::AudioBuffer<float> audio (2, settle + size);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (ch, i, 0.5f * (float) std::sin (2 * juce::MathConstants<double>::pi * freq * i / rate));
            run (p, audio, 512);

            // The transform works in place and needs twice the FFT size; the magnitudes end up in
            // the first half.
            std::vector<float> data ((size_t) size * 2, 0.0f);
            std::copy (audio.getReadPointer (0, settle), audio.getReadPointer (0, settle) + size, data.begin());
            window.multiplyWithWindowingTable (data.data(), (size_t) size);
            fft.performFrequencyOnlyForwardTransform (data.data());

            const double binHz = rate / size;
            // Returns the number of the harmonic within 8 bins (about 10.8 Hz) of this bin, or 0.
            // Only harmonics below Nyquist qualify: for 5000 Hz these are 1 to 4, while the fifth,
            // 25000 Hz, folds to 19100 Hz and so counts as an alias.
            const auto nearHarmonic = [&] (int bin) {
                for (int h = 1; h * freq < rate / 2; ++h)
                    if (std::abs (bin - h * freq / binHz) <= 8.0)
                        return h;
                return 0;
            };
            double fundamental = 0, aliases = 0;
            // Starting at bin 8 leaves out DC and its window leakage.
            for (int bin = 8; bin < size / 2; ++bin)
            {
                const double power = (double) data[(size_t) bin] * data[(size_t) bin];
                const int h = nearHarmonic (bin);
                // Harmonics 2 and up fall in neither sum, being distortion rather than aliasing.
                if (h == 1)
                    fundamental += power;
                else if (h == 0)
                    aliases += power;
            }
            // 10 log10 because both sums are powers; one hundred-millionth of the fundamental's
            // power reads -80 dBc.
            report (juce::String ((int) freq) + " Hz sine, Hard, +12 dB input, " + oversamplingNames[os] + ": aliasing",
                    10.0 * std::log10 (aliases / fundamental), "dBc");
        }
}
