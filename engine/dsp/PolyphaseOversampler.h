#pragma once

#include "engine/dsp/Float4.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// 2x or 4x oversampling with JUCE's maximum-quality half-band polyphase IIR
// filters and integer latency: the same filter designs, arithmetic and state
// handling as juce::dsp::Oversampling<float> (filterHalfBandPolyphaseIIR,
// maximum quality, integer latency), so its output matches that class bit for
// bit. What differs is the layout: the two polyphase paths of both channels
// run side by side as the four lanes of one vector.
class PolyphaseOversampler
{
public:
    static constexpr int maxChannels = 2;

    // numChannels 1 or 2, numStages 1 (2x) or 2 (4x). Designs the filters; not
    // for the audio thread.
    PolyphaseOversampler (int numChannels, int numStages);

    // Sizes the buffers for blocks of up to maxBlock host samples and resets.
    void initProcessing (int maxBlock);
    void reset() noexcept;

    // As juce::dsp::Oversampling<float>::getLatencyInSamples() with integer latency.
    float getLatencyInSamples() const noexcept { return latency; }
    int getFactor() const noexcept { return 1 << (int) stages.size(); }

    // Upsamples the block (its channel count must match, its length at most
    // maxBlock) and returns the oversampled block, which stays valid until the
    // next call; an empty block when the input does not fit.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;
    // Filters the oversampled block back down into output (same length as the
    // last upsampled input).
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

private:
    // One 2x stage: allpass sections of the direct and the delayed path, with
    // lanes (left direct, right direct, left delayed, right delayed).
    struct Stage
    {
        std::vector<Float4> upAlpha, downAlpha; // per section; lanes as above
        int upDirect = 0, upDelayed = 0, downDirect = 0, downDelayed = 0;
        std::vector<Float4> upState, downState;
        Float4 downDelay = Float4::broadcast (0.0f); // lanes 0 and 1: the delayed path's last output
        std::array<std::vector<float>, maxChannels> buffer; // this stage's oversampled samples
    };

    static void upsample (Stage& stage, const float* const* in, int numChannels, int n) noexcept;
    static void downsample (Stage& stage, float* const* out, int numChannels, int n) noexcept;
    static void snapToZero (std::vector<Float4>& states) noexcept;

    int numChannels = 1;
    int maxBlock = 0;
    std::array<float*, maxChannels> upChannels {};
    std::vector<Stage> stages;

    // The fractional delay that makes the latency whole (first-order Thiran).
    float latency = 0.0f;
    float fractionalDelay = 0.0f;
    float thiranAlpha = 0.0f;
    bool thiranWholeDelay = false; // delayInt != 0: never the case for these designs
    std::array<float, maxChannels> thiranPrevious {}, thiranOutput {};
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> thiranFallback { 8 };
};
