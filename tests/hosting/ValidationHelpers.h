#pragma once

#include "HostedPlugin.h"
#include "HostingHelpers.h"

#include <functional>
#include <vector>

// What the validation suite adds to HostingHelpers: multi-channel signals played in
// chosen block sizes, host-style resets and settling, and parameters by plug-in ID.
namespace ValidationHelpers
{
using Format = HostedPlugin::Format;
using Signal = std::vector<std::vector<float>>; // [channel][sample]

// Every rate the plug-in is meant for, and one below them.
constexpr double allRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

// "Oversampling" positions, as normalised host values.
constexpr float zero = 0.0f, hq = 0.5f, ultra = 1.0f;

inline const char* oversamplingName (float position)
{
    return position < 0.25f ? "ZERO" : (position < 0.75f ? "HQ" : "ULTRA");
}

inline void callOnMessageThread (const std::function<void()>& fn)
{
    HostedPlugin::runOnMessageThread (fn);
}

inline int channelsOf (const juce::AudioPluginInstance& plugin)
{
    return juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
}

// Plays `input` through the plug-in in blocks whose sizes cycle through `blockSizes`
// (a host's audio callback). Buffer channels without an input channel get channel 0.
// With `callbackLock`, each block runs under it, as JUCE's AudioProcessorPlayer does.
inline Signal playBlocks (juce::AudioPluginInstance& plugin, const Signal& input, const std::vector<int>& blockSizes,
                          bool holdCallbackLock = false)
{
    const auto channels = channelsOf (plugin);
    const auto length = input.front().size();
    int largest = 1;
    for (auto n : blockSizes)
        largest = juce::jmax (largest, n);

    juce::AudioBuffer<float> buffer (channels, largest);
    juce::MidiBuffer midi;
    Signal out ((size_t) channels, std::vector<float> (length, 0.0f));

    size_t pos = 0;
    for (size_t b = 0; pos < length; ++b)
    {
        const auto n = (int) juce::jmin ((size_t) blockSizes[b % blockSizes.size()], length - pos);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto& source = input[juce::jmin ((size_t) ch, input.size() - 1)];
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, source[pos + (size_t) i]);
        }

        if (holdCallbackLock)
        {
            const juce::ScopedLock lock (plugin.getCallbackLock());
            plugin.processBlock (buffer, midi);
        }
        else
        {
            plugin.processBlock (buffer, midi);
        }
        midi.clear();

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch][pos + (size_t) i] = buffer.getSample (ch, i);
        pos += (size_t) n;
    }
    return out;
}

inline Signal silence (int channels, int length)
{
    return Signal ((size_t) channels, std::vector<float> ((size_t) length, 0.0f));
}

// A sine on the left, the same sine a quarter turn later on the right, so that mid
// and side both carry signal.
inline Signal stereoSine (double rate, double hz, float amplitude, int length)
{
    Signal s (2, std::vector<float> ((size_t) length));
    for (size_t i = 0; i < (size_t) length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * hz * (double) i / rate;
        s[0][i] = amplitude * (float) std::sin (phase);
        s[1][i] = amplitude * (float) std::cos (phase);
    }
    return s;
}

// A 64-sample Hann pulse at `at`: smooth enough that the oversamplers' filters pass
// it without moving its peak, unlike a bare impulse.
inline std::vector<float> hannPulse (int length, int at, float amplitude, int width = 64)
{
    std::vector<float> s ((size_t) length, 0.0f);
    for (int i = 0; i <= width; ++i)
        s[(size_t) (at + i)] = amplitude * 0.5f
                               * (1.0f - (float) std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) width));
    return s;
}

inline size_t peakIndex (const std::vector<float>& v)
{
    size_t best = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::abs (v[i]) > std::abs (v[best]))
            best = i;
    return best;
}

inline double rmsOf (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    to = juce::jmin (to, v.size());
    for (size_t i = from; i < to; ++i)
        sum += (double) v[i] * (double) v[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

inline float maxAbs (const std::vector<float>& v, size_t from = 0)
{
    float m = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        m = juce::jmax (m, std::abs (v[i]));
    return m;
}

// Index of the first non-finite sample, or -1.
inline long firstNonFinite (const Signal& s)
{
    long first = -1;
    for (const auto& channel : s)
        for (size_t i = 0; i < channel.size(); ++i)
            if (! std::isfinite (channel[i]))
            {
                if (first < 0 || (long) i < first)
                    first = (long) i;
                break;
            }
    return first;
}

inline float largestDifference (const Signal& a, const Signal& b)
{
    float worst = 0.0f;
    for (size_t ch = 0; ch < juce::jmin (a.size(), b.size()); ++ch)
        for (size_t i = 0; i < juce::jmin (a[ch].size(), b[ch].size()); ++i)
        {
            const auto d = std::abs (a[ch][i] - b[ch][i]);
            if (! (d <= worst)) // NaN counts as the worst difference
                worst = std::isnan (d) ? std::numeric_limits<float>::infinity() : d;
        }
    return worst;
}

// Silent blocks and the message loop, for `milliseconds` of audio: lets the plug-in's
// timers run (default preset, latency publication) and any oversampling switch finish.
inline void settle (juce::AudioPluginInstance& plugin, double rate, int blockSize, double milliseconds = 80.0)
{
    const auto channels = channelsOf (plugin);
    const auto block = juce::jmax (1, juce::jmin (blockSize, 512));
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    const auto total = (int) std::ceil (rate * milliseconds / 1000.0);
    const auto pumpEvery = juce::jmax (block, (int) (rate * 0.01));
    const bool onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    for (int done = 0, sincePump = 0; done < total; done += block, sincePump += block)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        if (onMessageThread && sincePump >= pumpEvery)
        {
            HostingHelpers::pumpMessages (1);
            sincePump = 0;
        }
    }
    if (onMessageThread)
        HostingHelpers::pumpMessages (1);
}

// Prepares the way a host does and lets the plug-in finish its start-up work before
// the test touches parameters (its default preset would otherwise overwrite them).
inline void prepareAndSettle (HostedPlugin& plugin, double rate, int blockSize)
{
    plugin->prepareToPlay (rate, blockSize);
    settle (*plugin.get(), rate, blockSize);
}

// The host's way to clear the plug-in's signal state. JUCE's VST3 hosting re-activates
// the component; its LV2 hosting has no reset, so a host prepares again (which there
// re-creates the instance and carries the state over).
inline void resetLikeHost (HostedPlugin& plugin, double rate, int blockSize)
{
    if (plugin.getFormat() == Format::vst3)
        plugin->reset();
    else
        plugin->prepareToPlay (rate, blockSize);
}

inline juce::AudioProcessorParameter& parameterById (HostedPlugin& plugin, const char* id)
{
    auto* p = plugin.findParameterById (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter with ID ") + id);
    return *p;
}

// Sets a parameter as host automation does and plays two short silent blocks, in
// which both formats hand the change to the plug-in's processor.
inline void setById (HostedPlugin& plugin, const char* id, float normalised)
{
    parameterById (plugin, id).setValue (normalised);
    const auto announced = plugin->getBlockSize();
    const auto n = announced > 0 ? juce::jmin (64, announced) : 64;
    for (int i = 0; i < 2; ++i)
        playBlocks (*plugin.get(), silence (channelsOf (*plugin.get()), n), { n });
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        HostingHelpers::pumpMessages (1);
}

inline float choicePosition (int index, int count)
{
    return count > 1 ? (float) index / (float) (count - 1) : 0.0f;
}
} // namespace ValidationHelpers
