#pragma once

#include "engine/BrashivoreAudioProcessor.h"
#include "support/ProcessorTestProbe.h"

#include <functional>
#include <memory>

namespace testing_support
{
// A play head whose position the test sets; it can run a probe each time the
// processor asks for the position (that is, inside processBlock).
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    bool playing = false;
    std::function<void()> onQuery;

    juce::Optional<PositionInfo> getPosition() const override;
};

// Records what the host would be told about latency.
class LatencyWatcher : public juce::AudioProcessorListener
{
public:
    int latencyChanges = 0;
    int lastLatency = -1;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override;
};

// Drives one processor the way a host does: bus layout, rate and block size,
// play head, offline flag, blocks of audio, and the message loop for timers.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (int channels = 2);
    ~ProcessorHarness();

    BrashivoreAudioProcessor& proc() { return *processor; }
    ProcessorTestProbe probe() { return ProcessorTestProbe (*processor); }

    void prepare (double rate, int blockSize);
    void setNonRealtime (bool offline) { processor->setNonRealtime (offline); }

    // Sets a parameter in its own units (dB, Hz, choice index, 0/1).
    void setParam (const char* id, float value);
    float getParam (const char* id) const;

    // Processes `buffer` in place as one host block.
    void process (juce::AudioBuffer<float>& buffer);
    // Processes a signal through blocks of `blockSize`, returning the output.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize);

    // Lets timers and pollers run for roughly `ms` milliseconds.
    static void pumpMessages (int ms);

    FakePlayHead playHead;
    LatencyWatcher latency;
    int channels;

private:
    std::unique_ptr<BrashivoreAudioProcessor> processor;
    juce::MidiBuffer midi;
};

// Test signals.
juce::AudioBuffer<float> makeSine (int channels, int samples, double rate, double freq, float amplitude, float offset = 0.0f);
juce::AudioBuffer<float> makeImpulse (int channels, int samples, int position, float amplitude = 1.0f);
juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, uint32_t seed = 1);
// Index of the first sample whose magnitude exceeds `threshold` in channel 0, or -1.
int firstAbove (const juce::AudioBuffer<float>& buffer, float threshold, int channel = 0);
bool allFinite (const juce::AudioBuffer<float>& buffer);
// Largest sample difference between two buffers of the same shape.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace testing_support
