/*
 * Puts a processor under test in a minimal host and supplies the signals and measurements used to
 * judge its output. Constructing the harness sets the bus layout and attaches the play head and
 * latency watcher; prepare() has to follow before audio is processed. Audio then goes through
 * process() as a single block or through run() as a series, and both act on the same processor, so
 * its state carries over from call to call.
 */
#include "support/ProcessorHarness.h"

#include <cmath>
#include <random>

namespace testing_support
{
juce::Optional<juce::AudioPlayHead::PositionInfo> FakePlayHead::getPosition() const
{
    // The probe runs before the fields are read, so it can still change hasPosition or playing for
    // this very answer.
    if (onQuery)
        onQuery();
    if (! hasPosition)
        return {};
    PositionInfo info;
    // Only the playing flag is filled in; tempo, time and the other optional fields stay empty.
    info.setIsPlaying (playing);
    return info;
}

void LatencyWatcher::audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details)
{
    if (details.latencyChanged)
    {
        ++latencyChanges;
        // Read at the moment of notification, so it holds the latency as it stood at the latest
        // change.
        lastLatency = p->getLatencySamples();
    }
}

// Any count other than 1 gives a stereo layout. playHead and latency are declared before
// processor, so they exist before it and are destroyed after it.
ProcessorHarness::ProcessorHarness (int numChannels) : channels (numChannels), processor (std::make_unique<BrashivoreAudioProcessor>())
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);
    processor->setPlayHead (&playHead);
    processor->addListener (&latency);
}

ProcessorHarness::~ProcessorHarness()
{
    // Detached before the resources are released, so nothing in the shutdown can call back into
    // the watcher or play head.
    processor->removeListener (&latency);
    processor->setPlayHead (nullptr);
    processor->releaseResources();
}

void ProcessorHarness::prepare (double rate, int blockSize)
{
    // prepareToPlay does not itself store the rate and block size that the JUCE base class
    // reports, so they are set first.
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
}

void ProcessorHarness::setParam (const char* id, float value)
{
    auto* param = processor->getValueTreeState().getParameter (id);
    jassert (param != nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

float ProcessorHarness::getParam (const char* id) const
{
    auto* param = processor->getValueTreeState().getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

void ProcessorHarness::process (juce::AudioBuffer<float>& buffer)
{
    processor->processBlock (buffer, midi);
}

// The input stays untouched and the result has its length: 1000 samples at blockSize 512 become
// blocks of 512 and 488. Any delay the processor adds remains in the result. blockSize must be
// positive, or the offset would not advance.
juce::AudioBuffer<float> ProcessorHarness::run (const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    for (int offset = 0; offset < output.getNumSamples(); offset += blockSize)
    {
        const int n = juce::jmin (blockSize, output.getNumSamples() - offset);
        juce::AudioBuffer<float> block (output.getNumChannels(), n);
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, output, ch, offset, n);
        process (block);
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            output.copyFrom (ch, offset, block, ch, 0, n);
    }
    return output;
}

void ProcessorHarness::pumpMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

juce::AudioBuffer<float> makeSine (int channels, int samples, double rate, double freq, float amplitude, float offset)
{
    juce::AudioBuffer<float> b (channels, samples);
    // The phase is computed from the index, so channels are identical and start at zero phase.
    // 1000 Hz at 48000 peaks at sample 12 with offset + amplitude.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, offset + amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / rate));
    return b;
}

juce::AudioBuffer<float> makeImpulse (int channels, int samples, int position, float amplitude)
{
    juce::AudioBuffer<float> b (channels, samples);
    // A new AudioBuffer's samples are uninitialised, so the silence around the impulse has to be
    // written.
    b.clear();
    for (int ch = 0; ch < channels; ++ch)
        b.setSample (ch, position, amplitude);
    return b;
}

juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    juce::AudioBuffer<float> b (channels, samples);
    // Channels are filled one after another from one generator, so they differ, while the first is
    // the same for any channel count.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, dist (rng));
    return b;
}

int firstAbove (const juce::AudioBuffer<float>& buffer, float threshold, int channel)
{
    // The comparison is strict, and NaN samples are passed over.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float diff = 0.0f;
    // Only the area both buffers share is compared. A NaN difference leaves the maximum as it was,
    // so allFinite is the check for those.
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            diff = juce::jmax (diff, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return diff;
}
} // namespace testing_support
