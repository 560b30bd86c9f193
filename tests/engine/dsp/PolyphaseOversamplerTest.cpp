/*
 * Runs PolyphaseOversampler side by side with juce::dsp::Oversampling and demands identical bits
 * after both the way up and the way down. Each gets the same samples in its own buffer, has the
 * same shaped values written into its upsampled block, and brings them down again. Filter states
 * carry over from block to block, so the order of calls matters and both are reset at the same
 * point. A second test covers blocks that do not fit the prepared size or layout.
 */
#include "engine/dsp/PolyphaseOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Stricter than ==, which takes 0 and -0 as equal and a NaN as unequal to itself.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

// The chain's oversampler must give exactly what JUCE's class with the same
// settings gives: latency, upsampled block and downsampled result, through
// blocks of every length, a curve applied at the high rate, and resets.
TEST (PolyphaseOversampler, MatchesJuceOversamplingBitForBit)
{
    using Juce = juce::dsp::Oversampling<float>;
    constexpr int maxBlock = 700;
    for (int channels : { 1, 2 })
        for (int stages : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channel(s), " << stages << " stage(s)");
            // The second argument is an exponent, so 1 stage means twice the rate and 2 stages
            // four times. The last two ask for maximum quality and a whole-sample latency.
            Juce reference ((size_t) channels, (size_t) stages, Juce::filterHalfBandPolyphaseIIR, true, true);
            reference.initProcessing (maxBlock);
            PolyphaseOversampler ours (channels, stages);
            ours.initProcessing (maxBlock);
            EXPECT_EQ (ours.getLatencyInSamples(), reference.getLatencyInSamples());
            EXPECT_EQ (ours.getFactor(), 1 << stages);

            // A fixed seed for each combination, 11 for mono with one stage, makes a failure
            // repeatable.
            std::mt19937 rng ((unsigned) (channels * 10 + stages));
            std::uniform_int_distribution<int> length (1, maxBlock);
            std::uniform_real_distribution<float> noise (-1.5f, 1.5f);
            juce::AudioBuffer<float> a (channels, maxBlock), b (channels, maxBlock);
            for (int block = 0; block < 60; ++block)
            {
                // By now the filters hold state from 40 blocks, and the 20 that follow show
                // whether both resets clear it alike.
                if (block == 40)
                {
                    reference.reset();
                    ours.reset();
                }
                const int n = block % 7 == 0 ? 1 : length (rng);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        // Includes stretches of tiny values, where JUCE snaps its states to zero.
                        const float x = block % 5 == 3 ? 1.0e-9f * noise (rng) : noise (rng);
                        a.setSample (ch, i, x);
                        b.setSample (ch, i, x);
                    }
                juce::dsp::AudioBlock<float> blockA (a.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
                juce::dsp::AudioBlock<float> blockB (b.getArrayOfWritePointers(), (size_t) channels, (size_t) n);

                // The returned block refers to the oversampler's own buffer, so values written
                // into it below are what processSamplesDown reads.
                auto upA = reference.processSamplesUp (blockA);
                auto upB = ours.processSamplesUp (blockB);
                ASSERT_EQ (upB.getNumChannels(), upA.getNumChannels());
                ASSERT_EQ (upB.getNumSamples(), upA.getNumSamples());
                for (size_t ch = 0; ch < upA.getNumChannels(); ++ch)
                    for (size_t i = 0; i < upA.getNumSamples(); ++i)
                    {
                        ASSERT_TRUE (sameBits (upB.getSample ((int) ch, (int) i), upA.getSample ((int) ch, (int) i)))
                            << "up, block " << block << " channel " << ch << " sample " << i;
                        // Computed once from the reference and written to both, so the way down
                        // starts from identical input.
                        const float shaped = std::tanh (2.0f * upA.getSample ((int) ch, (int) i));
                        upA.setSample ((int) ch, (int) i, shaped);
                        upB.setSample ((int) ch, (int) i, shaped);
                    }

                reference.processSamplesDown (blockA);
                ours.processSamplesDown (blockB);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (sameBits (b.getSample (ch, i), a.getSample (ch, i)))
                            << "down, block " << block << " channel " << ch << " sample " << i;
            }
        }
}

// A refusal shows as a block of zero samples, so a caller has to look at the length before using
// the result.
TEST (PolyphaseOversampler, RefusesBlocksThatDoNotFit)
{
    PolyphaseOversampler os (2, 1);
    os.initProcessing (64);
    juce::AudioBuffer<float> stereo (2, 128), mono (1, 32);
    stereo.clear();
    mono.clear();
    EXPECT_EQ (os.processSamplesUp (juce::dsp::AudioBlock<float> (stereo)).getNumSamples(), 0u); // too long
    EXPECT_EQ (os.processSamplesUp (juce::dsp::AudioBlock<float> (mono)).getNumSamples(), 0u);   // wrong layout
    // Exactly the prepared 64 samples are accepted and give 128 at twice the rate, even after two
    // refusals.
    EXPECT_EQ (os.processSamplesUp (juce::dsp::AudioBlock<float> (stereo).getSubBlock (0, 64)).getNumSamples(), 128u);
}
