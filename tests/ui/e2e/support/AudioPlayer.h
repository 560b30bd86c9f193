#pragma once

// A host's audio callback: a thread of its own that calls processBlock at
// about the real-time pace of its sample rate, with a sine on every input
// channel whose level the test sets, while the message thread works the
// editor. The processor is prepared before the thread starts and released
// after it stops.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace e2e
{
class AudioPlayer : private juce::Thread
{
public:
    AudioPlayer (juce::AudioProcessor& processor, double sampleRate, int blockSize);
    ~AudioPlayer() override;

    // Linear peak level of the input sine (0 plays silence).
    void setLevel (float peak) noexcept { level.store (peak); }

    juce::int64 getBlocksPlayed() const noexcept { return blocks.load(); }

    // Largest absolute output sample of the blocks played since the last call.
    float takeOutputPeak() noexcept { return outputPeak.exchange (0.0f); }

    // False when any output sample was not finite.
    bool allOutputFinite() const noexcept { return finite.load(); }

private:
    void run() override;

    // A host that plays: its transport runs, so the plug-in's meters show
    // what a stopped host would blank (the gain reduction).
    struct PlayingTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;
        std::atomic<juce::int64> samplePosition { 0 };
    };

    juce::AudioProcessor& processor;
    PlayingTransport transport;
    const double rate;
    const int blockSize;
    std::atomic<float> level { 0.0f };
    std::atomic<juce::int64> blocks { 0 };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<bool> finite { true };

    JUCE_DECLARE_NON_COPYABLE (AudioPlayer)
};
} // namespace e2e
