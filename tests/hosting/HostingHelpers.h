#pragma once

#include "HostedPlugin.h"

#include <juce_dsp/juce_dsp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Small helpers the hosting tests share: driving the plug-in like a host's audio
// callback, running the message loop, and the latency the plug-in must report.
namespace HostingHelpers
{
constexpr double defaultRate = 48000.0;
constexpr int defaultBlock = 512;

inline std::string formatTestName (const ::testing::TestParamInfo<HostedPlugin::Format>& info)
{
    return HostedPlugin::formatName (info.param).toStdString();
}

// Gives queued messages a chance to run: the VST3 host hears latency changes through
// the message loop, and it hands parameter changes to the edit controller there.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

inline void processSilence (juce::AudioPluginInstance& plugin, int numSamples)
{
    const auto channels = juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    process (plugin, buffer);
}

// A host hears a latency change asynchronously (VST3: restartComponent through the
// message loop; LV2: the latency port, read after each run), so play silent blocks
// and run the message loop until the host reads `expected`. Returns the last value
// the host read, for the caller to compare.
inline int settleLatency (juce::AudioPluginInstance& plugin, int expected, int blockSize = defaultBlock,
                          int timeoutMs = 3000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    do
    {
        processSilence (plugin, blockSize);
        pumpMessages (5);
        if (plugin.getLatencySamples() == expected)
            break;
    } while (juce::Time::getMillisecondCounter() < deadline);
    return plugin.getLatencySamples();
}

// Sets a parameter the way a host's automation does and lets it reach the plug-in:
// both formats hand host-side changes over during processing. The blocks never
// exceed the size the host last announced.
inline void setParameterAndDeliver (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter,
                                    float normalised)
{
    parameter.setValue (normalised);
    const auto announced = plugin.getBlockSize();
    for (int i = 0; i < 4; ++i)
    {
        processSilence (plugin, announced > 0 ? juce::jmin (64, announced) : 64);
        pumpMessages (5);
    }
}

struct Capture
{
    std::vector<float> input, left, right;
};

// Plays `input` on both channels in blocks of changing size (as hosts do) and
// collects what comes out.
inline Capture play (juce::AudioPluginInstance& plugin, const std::vector<float>& input)
{
    constexpr int blockSizes[] { 512, 256, 100, 7, 512, 1, 333 };
    Capture out;
    out.input = input;
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, defaultBlock);

    size_t pos = 0;
    for (int b = 0; pos < input.size(); ++b)
    {
        const auto n = (int) juce::jmin ((size_t) blockSizes[(size_t) b % std::size (blockSizes)], input.size() - pos);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[pos + (size_t) i]);

        process (plugin, buffer);
        EXPECT_EQ (buffer.getNumSamples(), n);

        for (int i = 0; i < n; ++i)
        {
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (channels > 1 ? 1 : 0, i));
        }
        pos += (size_t) n;
    }
    return out;
}

inline std::vector<float> sine (double rate, double hz, float amplitude, int length)
{
    std::vector<float> s ((size_t) length);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);
    return s;
}

inline bool allFinite (const std::vector<float>& v)
{
    for (auto x : v)
        if (! std::isfinite (x))
            return false;
    return true;
}

inline double rms (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * (double) v[i];
    return v.size() > from ? std::sqrt (sum / (double) (v.size() - from)) : 0.0;
}

inline int roundedOversamplerLatency (size_t stages)
{
    juce::dsp::Oversampling<float> oversampler (2, stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                true, true);
    oversampler.initProcessing (defaultBlock);
    return juce::roundToInt (oversampler.getLatencyInSamples());
}

inline int lookaheadLength (double rate)
{
    return juce::jmax (13, (int) std::ceil (0.002 * rate));
}

// "HQ" and "ULTRA" report the lookahead plus the latency of the largest oversampler
// that still fits under 192 kHz at this rate.
inline int expectedOversampledLatency (double rate)
{
    int oversamplerLatency = 0;
    if (4.0 * rate <= 192000.0)
        oversamplerLatency = roundedOversamplerLatency (2);
    else if (2.0 * rate <= 192000.0)
        oversamplerLatency = roundedOversamplerLatency (1);
    return lookaheadLength (rate) + oversamplerLatency;
}
} // namespace HostingHelpers
