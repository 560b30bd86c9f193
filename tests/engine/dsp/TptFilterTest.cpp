/*
 * Runs TptFilter and JUCE's StateVariableTPTFilter side by side on the same noise and compares
 * each output sample as raw bits. Both are built anew for each pairing of filter type and sample
 * rate, so no state carries over between pairings.
 */
#include "engine/dsp/TptFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// The output filters' own state-variable filter must compute exactly what
// JUCE's StateVariableTPTFilter does, for every type, through cutoff changes
// and resets.
TEST (TptFilter, MatchesJuceStateVariableFilterBitForBit)
{
    using Type = juce::dsp::StateVariableTPTFilterType;
    for (auto type : { Type::lowpass, Type::bandpass, Type::highpass })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << "type " << (int) type << " rate " << rate);
            const juce::dsp::ProcessSpec spec { rate, 512, 1 };
            juce::dsp::StateVariableTPTFilter<float> reference;
            TptFilter ours;
            reference.prepare (spec);
            ours.prepare (spec);
            ours.setType (type);
            ours.setResonance (0.707f);
            reference.setType (type);
            reference.setResonance (0.707f);

            std::mt19937 rng (3);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f), cutoff (5.0f, 0.45f * (float) rate);
            for (int i = 0; i < 20000; ++i)
            {
                // The first change falls on sample 0, before any input, and the later ones meet a
                // filter that is already ringing.
                if (i % 997 == 0)
                {
                    // One draw serves both filters. Its upper bound, 19845 Hz at 44100, stays
                    // below Nyquist, as JUCE's filter requires.
                    const float hz = cutoff (rng);
                    reference.setCutoffFrequency (hz);
                    ours.setCutoffFrequency (hz);
                }
                // The last cutoff change was at 14955, so the cutoff set there must survive the
                // reset until 15952.
                if (i == 15000)
                {
                    reference.reset();
                    ours.reset();
                }
                const float x = noise (rng);
                const float want = reference.processSample (0, x);
                const float got = ours.processSample (0, x);
                ASSERT_EQ (std::memcmp (&got, &want, sizeof got), 0) << "sample " << i;
            }
        }
}
