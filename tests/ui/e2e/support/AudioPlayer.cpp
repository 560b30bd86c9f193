/*
 * Plays a 220 Hz sine through a processor, block by block on its own thread, and measures what
 * comes back. The constructor attaches the transport and prepares the processor before the thread
 * starts; the destructor undoes this in reverse. In between, run() alone touches the buffer and
 * the phase, and trades with other threads through atomics: the level goes in, block count, peak
 * and finite flag come out.
 */
#include "AudioPlayer.h"

#include <cmath>

namespace e2e
{
AudioPlayer::AudioPlayer (juce::AudioProcessor& p, double sampleRate, int block)
    : juce::Thread ("e2e audio"), processor (p), rate (sampleRate), blockSize (block)
{
    processor.setPlayHead (&transport);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    startThread (juce::Thread::Priority::high);
}

AudioPlayer::~AudioPlayer()
{
    // The thread has to end first: run() uses both the processor and the transport.
    stopThread (5000);
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> AudioPlayer::PlayingTransport::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (true);
    info.setTimeInSamples (samplePosition.load());
    return info;
}

void AudioPlayer::run()
{
    const auto channels = juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const double blockMs = 1000.0 * (double) blockSize / rate;
    const double step = juce::MathConstants<double>::twoPi * 220.0 / rate;
    double phase = 0.0;
    auto next = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        const auto peak = level.load();
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = (float) (peak * std::sin (phase));
            phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, i, sample);
        }

        midi.clear();
        processor.processBlock (buffer, midi);

        float out = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = buffer.getSample (ch, i);
                if (! std::isfinite (s))
                    finite.store (false);
                else
                    out = juce::jmax (out, std::abs (s));
            }
        // Keeps the maximum by retrying: a failed exchange reloads prev, so a takeOutputPeak() in
        // between is compared afresh.
        for (auto prev = outputPeak.load(); out > prev && ! outputPeak.compare_exchange_weak (prev, out);)
        {
        }
        blocks.fetch_add (1);
        transport.samplePosition.fetch_add (blockSize);

        // Real-time pace; a late block is not made up for with a burst.
        next = juce::jmax (next + blockMs, juce::Time::getMillisecondCounterHiRes() - blockMs);
        // With 10 ms blocks, next at 100 and the clock at 125, next becomes 115: no wait, and at
        // most one block is caught up.
        const auto wait = next - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0.0)
            juce::Thread::wait ((int) std::ceil (wait));
    }
}
} // namespace e2e
