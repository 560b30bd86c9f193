#pragma once

#include <juce_dsp/juce_dsp.h>

// One channel of the output filters: the topology-preserving state-variable
// filter with the same coefficient formulas and per-sample arithmetic as
// juce::dsp::StateVariableTPTFilter<float> (so its output is the same bit for
// bit), with the sample step inline so the per-sample loop does not pay a call
// per filter.
class TptFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    TptFilter() noexcept { update(); }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
        update();
    }
    void setType (Type newType) noexcept { filterType = newType; }
    void setCutoffFrequency (float hz) noexcept
    {
        cutoffFrequency = hz;
        update();
    }
    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }
    void reset() noexcept { s1 = s2 = 0.0f; }

    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    Type getType() const noexcept { return filterType; }

    // channel is accepted for the JUCE signature; the filter holds one channel.
    float processSample (int /*channel*/, float x) noexcept
    {
        switch (filterType)
        {
            case Type::highpass: return processAs<Type::highpass> (x);
            case Type::bandpass: return processAs<Type::bandpass> (x);
            case Type::lowpass:
            default: return processAs<Type::lowpass> (x);
        }
    }

    // processSample of a filter whose type is known to be T.
    template <Type T>
    float processAs (float x) noexcept
    {
        const float yHP = h * (x - s1 * gPlusR2 - s2);
        const float yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const float yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        if constexpr (T == Type::highpass)
            return yHP;
        else if constexpr (T == Type::bandpass)
            return yBP;
        else
            return yLP;
    }

private:
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        gPlusR2 = g + R2;
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float gPlusR2 = 0.0f; // g + R2, as the sample step forms it
    float s1 = 0.0f, s2 = 0.0f;
    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
