/*
 * Oversamples by 2 or 4 with half-band filters split into two allpass paths, and returns to the
 * original rate at a whole-sample latency. The constructor designs the filters and works out the
 * latency; initProcessing must then size the buffers before any audio runs. Each block goes up
 * through processSamplesUp, may be changed in place in the top stage's buffer, and comes back
 * through processSamplesDown with the same length. Both paths of both channels share one Float4,
 * and the filter history carries over between blocks until reset.
 */
#include "engine/dsp/PolyphaseOversampler.h"

#include <algorithm>
#include <cmath>

namespace
{
using FilterDesign = juce::dsp::FilterDesign<float>;

// juce::dsp::Oversampling's maximum-quality design values for stage n.
constexpr float transitionUp = 0.10f, transitionDown = 0.12f;
// The step loosens each later stage: upwards the first is designed for -90 dB and the second for
// -80 dB, downwards for -75 and -65 dB.
constexpr float stopbandUp = -90.0f, stopbandDown = -75.0f, stopbandStep = 10.0f;
// The first stage's transition band is half as wide.
constexpr float firstStageTransitionScale = 0.5f;
// The Thiran delay keeps its fraction at or above this, as JUCE's DelayLine does.
constexpr float thiranMinFraction = 0.618f;
constexpr int thiranMaxDelay = 8;

// The allpass coefficients in JUCE's order: the direct path, then the delayed
// path without its leading pure delay.
std::vector<float> polyphaseCoefficients (float transitionWidth, float stopbandDb)
{
    auto structure = FilterDesign::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    std::vector<float> coefficients;
    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    // Starts at 1 to leave out the pure delay. Upsampling gets its effect from writing the delayed
    // path to the odd output samples, downsampling from the held sample in downsampleWith.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    return coefficients;
}

// Sections as lanes (direct, direct, delayed, delayed); JUCE gives the direct
// path numStages - numStages / 2 of them. A delayed lane without a section
// gets 0, and its value is held by the caller.
void layOutSections (const std::vector<float>& coefficients, std::vector<Float4>& alpha, int& direct, int& delayed)
{
    // Seven coefficients give 4 direct and 3 delayed sections: entries 0 to 3 fill the first two
    // lanes, entries 4 to 6 the last two, and the fourth vector has 0 in its delayed lanes.
    const int numStages = (int) coefficients.size();
    delayed = numStages / 2;
    direct = numStages - delayed;
    alpha.clear();
    for (int k = 0; k < direct; ++k)
    {
        const float a = coefficients[(size_t) k];
        const float b = k < delayed ? coefficients[(size_t) (direct + k)] : 0.0f;
        alpha.push_back (Float4::set (a, a, b, b));
    }
}

// The cascade of allpass sections for one input vector (lanes as above):
// output = alpha * input + state; state = input - alpha * output, as JUCE
// writes it. Sections past the delayed path's count leave its lanes alone.
template <int Direct, int Delayed>
inline Float4 runSections (Float4 x, const Float4* alpha, Float4* state, int direct, int delayed) noexcept
{
    // Positive template counts are compile-time constants that let the compiler unroll the loops;
    // a Direct of 0 means that both counts come from the arguments.
    const int numDirect = Direct > 0 ? Direct : direct;
    const int numDelayed = Direct > 0 ? Delayed : delayed;
    const Float4::Mask directLanes = Float4::Mask::lanes (true, true, false, false);
    for (int k = 0; k < numDelayed; ++k)
    {
        // The output must be formed from the old state before the next line replaces it. For a
        // constant input the section settles at output = input, so each path passes a steady level
        // unchanged.
        const Float4 out = alpha[k] * x + state[k];
        state[k] = x - alpha[k] * out;
        x = out;
    }
    for (int k = numDelayed; k < numDirect; ++k)
    {
        const Float4 out = alpha[k] * x + state[k];
        state[k] = x - alpha[k] * out;
        // Without the select, a section with alpha 0 would output its state, which is the previous
        // input, and so delay the delayed lanes by one extra sample.
        x = select (directLanes, out, x);
    }
    return x;
}

// Holds the filter states in locals while a block runs (unless there are more
// sections than the designs here ever give) and writes them back at the end.
class LocalStates
{
public:
    // Keeps a reference to the vector, which must outlive this object and keep its size meanwhile.
    explicit LocalStates (std::vector<Float4>& states) noexcept
        : stored (states), useLocal ((int) states.size() <= maxLocal)
    {
        if (useLocal)
            std::copy_n (stored.data(), stored.size(), local);
    }
    // The write-back happens when the enclosing function returns, so the vector is stale until
    // then. That is why snapToZero is called by upsample and downsample after the filter loop has
    // returned.
    ~LocalStates()
    {
        if (useLocal)
            std::copy_n (local, stored.size(), stored.data());
    }
    Float4* get() noexcept { return useLocal ? local : stored.data(); }

private:
    static constexpr int maxLocal = 8;
    std::vector<Float4>& stored;
    const bool useLocal;
    Float4 local[maxLocal];
};

template <int Direct, int Delayed>
void upsampleWith (const Float4* alpha, std::vector<Float4>& stateVector, int direct, int delayed, const float* left,
                   const float* right, float* outLeft, float* outRight, int n) noexcept
{
    LocalStates states (stateVector);
    Float4* state = states.get();
    for (int i = 0; i < n; ++i)
    {
        const float l = left[i];
        const float r = right != nullptr ? right[i] : 0.0f;
        float lanes[4];
        // Both paths get the same input sample. The direct path's result becomes the even output
        // sample and the delayed path's the odd one, so n inputs fill 2 * n outputs. In mono the
        // right lanes just filter zeros.
        runSections<Direct, Delayed> (Float4::set (l, r, l, r), alpha, state, direct, delayed).store (lanes);
        outLeft[2 * i] = lanes[0];
        outLeft[2 * i + 1] = lanes[2];
        if (outRight != nullptr)
        {
            outRight[2 * i] = lanes[1];
            outRight[2 * i + 1] = lanes[3];
        }
    }
}

template <int Direct, int Delayed>
void downsampleWith (const Float4* alpha, std::vector<Float4>& stateVector, Float4& delay, int direct, int delayed,
                     const float* left, const float* right, float* outLeft, float* outRight, int n) noexcept
{
    LocalStates states (stateVector);
    Float4* state = states.get();
    float held[4];
    // The first two lanes hold the delayed path's last left and right results from the previous
    // block.
    delay.store (held);
    float delayLeft = held[0], delayRight = held[1];
    for (int i = 0; i < n; ++i)
    {
        const float r0 = right != nullptr ? right[2 * i] : 0.0f;
        const float r1 = right != nullptr ? right[2 * i + 1] : 0.0f;
        float lanes[4];
        // Even input samples go to the direct path and odd ones to the delayed path, so each
        // section runs once per output sample.
        runSections<Direct, Delayed> (Float4::set (left[2 * i], r0, left[2 * i + 1], r1), alpha, state, direct, delayed)
            .store (lanes);
        // Averages the direct result with the delayed result of the pair before, which is the pure
        // delay left out of the coefficients. Both paths pass a steady level unchanged, so the 0.5
        // keeps the sum at that level.
        outLeft[i] = (delayLeft + lanes[0]) * 0.5f;
        delayLeft = lanes[2];
        if (outRight != nullptr)
        {
            outRight[i] = (delayRight + lanes[1]) * 0.5f;
            delayRight = lanes[3];
        }
    }
    // Saved so that the next block continues as if there were no boundary; dropping it would put a
    // wrong first sample in every block.
    delay = Float4::set (delayLeft, delayRight, 0.0f, 0.0f);
}
} // namespace

PolyphaseOversampler::PolyphaseOversampler (int channels, int numStages)
    : numChannels (juce::jlimit (1, maxChannels, channels))
{
    // One stage gives a factor of 2, two stages a factor of 4.
    numStages = juce::jlimit (1, 2, numStages);
    stages.resize ((size_t) numStages);
    for (int n = 0; n < numStages; ++n)
    {
        auto& stage = stages[(size_t) n];
        // The first stage is designed with widths 0.05 up and 0.06 down, the second with the full
        // 0.10 and 0.12.
        const float scale = n == 0 ? firstStageTransitionScale : 1.0f;
        layOutSections (polyphaseCoefficients (transitionUp * scale, stopbandUp + stopbandStep * (float) n), stage.upAlpha,
                        stage.upDirect, stage.upDelayed);
        layOutSections (polyphaseCoefficients (transitionDown * scale, stopbandDown + stopbandStep * (float) n),
                        stage.downAlpha, stage.downDirect, stage.downDelayed);
        // One state vector per section; runSections indexes alpha and state with the same k, so
        // the sizes must match.
        stage.upState.assign (stage.upAlpha.size(), Float4::broadcast (0.0f));
        stage.downState.assign (stage.downAlpha.size(), Float4::broadcast (0.0f));
    }

    // The uncompensated latency comes from JUCE's own class (before its
    // preparation it reports exactly that); the fraction that makes it whole
    // follows juce::dsp::Oversampling::updateDelayLine.
    juce::dsp::Oversampling<float> reference ((size_t) numChannels, (size_t) numStages,
                                              juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    const float uncompensated = reference.getLatencyInSamples();
    // An uncompensated latency of 3.3 needs 0.7 more and becomes 4. With 3.6 the missing 0.4 is
    // under the minimum, so 1.4 is added and the latency becomes 5. A latency that is already
    // whole gives 1 here, which is turned into no delay at all.
    fractionalDelay = 1.0f - (uncompensated - std::floor (uncompensated));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < thiranMinFraction)
        fractionalDelay += 1.0f;
    latency = uncompensated + fractionalDelay;

    // juce::dsp::DelayLine<float, Thiran>::setDelay for a maximum delay of 8.
    const float delay = juce::jlimit (0.0f, (float) thiranMaxDelay, fractionalDelay);
    int delayInt = (int) std::floor (delay);
    float delayFrac = delay - (float) delayInt;
    // Moves one whole sample into a fraction that is too small: 1.4 splits into 1 and 0.4 and
    // becomes 0 and 1.4, giving an alpha of -0.4 / 2.4, about -0.167.
    if (delayFrac < thiranMinFraction && delayInt >= 1)
    {
        delayFrac++;
        delayInt--;
    }
    thiranAlpha = (1 - delayFrac) / (1 + delayFrac);
    // The short loop in processSamplesDown covers only a whole part of 0 with a nonzero fraction;
    // this flag sends other delays to JUCE's delay line.
    thiranWholeDelay = delayInt != 0 || delayFrac == 0.0f;
    thiranFallback.setDelay (fractionalDelay);

   #if JUCE_DEBUG
    reference.initProcessing (1);
    jassert (reference.getLatencyInSamples() == latency);
   #endif
}

void PolyphaseOversampler::initProcessing (int maximumBlock)
{
    maxBlock = std::max (1, maximumBlock);
    int length = maxBlock;
    for (auto& stage : stages)
    {
        // Each stage doubles the length: for a maximum block of 512 the first buffer holds 1024
        // samples and the second 2048. This allocates, so it belongs outside the audio callback.
        length *= 2;
        for (int ch = 0; ch < numChannels; ++ch)
            stage.buffer[(size_t) ch].assign ((size_t) length, 0.0f);
    }
    thiranFallback.prepare ({ 0.0, (juce::uint32) maxBlock, (juce::uint32) numChannels });
    thiranFallback.setDelay (fractionalDelay);
    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        std::fill (stage.upState.begin(), stage.upState.end(), Float4::broadcast (0.0f));
        std::fill (stage.downState.begin(), stage.downState.end(), Float4::broadcast (0.0f));
        // Part of the filter history like the states; if it were kept, the first output sample
        // after a reset would contain old signal.
        stage.downDelay = Float4::broadcast (0.0f);
        // The buffers need no clearing: every block writes the samples it
        // later reads.
    }
    thiranPrevious.fill (0.0f);
    thiranOutput.fill (0.0f);
    thiranFallback.reset();
}

void PolyphaseOversampler::snapToZero (std::vector<Float4>& states) noexcept
{
    // Clears tiny values once per block, so that a decaying tail does not leave the recursive
    // sections working on denormals.
    for (auto& s : states)
    {
        float lanes[4];
        s.store (lanes);
        for (auto& x : lanes)
            juce::dsp::util::snapToZero (x);
        s = Float4::load (lanes);
    }
}

void PolyphaseOversampler::upsample (Stage& stage, const float* const* in, int channels, int n) noexcept
{
    const float* left = in[0];
    const float* right = channels > 1 ? in[1] : nullptr;
    float* outLeft = stage.buffer[0].data();
    float* outRight = channels > 1 ? stage.buffer[1].data() : nullptr;
    const Float4* alpha = stage.upAlpha.data();
    const int d = stage.upDirect, e = stage.upDelayed;
    // The listed counts get loops with fixed bounds; other counts take the general version, which
    // does the same arithmetic.
    if (d == 4 && e == 3)
        upsampleWith<4, 3> (alpha, stage.upState, d, e, left, right, outLeft, outRight, n);
    else if (d == 3 && e == 2)
        upsampleWith<3, 2> (alpha, stage.upState, d, e, left, right, outLeft, outRight, n);
    else
        upsampleWith<0, 0> (alpha, stage.upState, d, e, left, right, outLeft, outRight, n);
    snapToZero (stage.upState);
}

void PolyphaseOversampler::downsample (Stage& stage, float* const* out, int channels, int n) noexcept
{
    const float* left = stage.buffer[0].data();
    const float* right = channels > 1 ? stage.buffer[1].data() : nullptr;
    float* outLeft = out[0];
    float* outRight = channels > 1 ? out[1] : nullptr;
    const Float4* alpha = stage.downAlpha.data();
    const int d = stage.downDirect, e = stage.downDelayed;
    if (d == 3 && e == 3)
        downsampleWith<3, 3> (alpha, stage.downState, stage.downDelay, d, e, left, right, outLeft, outRight, n);
    else if (d == 2 && e == 2)
        downsampleWith<2, 2> (alpha, stage.downState, stage.downDelay, d, e, left, right, outLeft, outRight, n);
    else
        downsampleWith<0, 0> (alpha, stage.downState, stage.downDelay, d, e, left, right, outLeft, outRight, n);
    snapToZero (stage.downState);
}

juce::dsp::AudioBlock<float> PolyphaseOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const int n = (int) input.getNumSamples();
    // A wrong channel count, an empty block or one longer than initProcessing allowed gives an
    // empty block and leaves all states untouched, so the caller has to check the result.
    if ((int) input.getNumChannels() != numChannels || n > maxBlock || n < 1)
        return {};

    const float* in[maxChannels] = { input.getChannelPointer (0),
                                     numChannels > 1 ? input.getChannelPointer (1) : nullptr };
    int length = n;
    for (auto& stage : stages)
    {
        // Each stage reads the buffer that the stage before it has just filled: 256 samples become
        // 512, then 1024 with two stages.
        upsample (stage, in, numChannels, length);
        length *= 2;
        in[0] = stage.buffer[0].data();
        in[1] = numChannels > 1 ? stage.buffer[1].data() : nullptr;
    }

    // The block refers to this array of channel pointers, so it lives here.
    auto& top = stages.back();
    upChannels = { top.buffer[0].data(), numChannels > 1 ? top.buffer[1].data() : nullptr };
    // The samples stay in the top stage's buffer, which processSamplesDown reads, so changes made
    // through this block are what gets filtered down. The next call overwrites them.
    return juce::dsp::AudioBlock<float> (upChannels.data(), (size_t) numChannels, (size_t) length);
}

void PolyphaseOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    // The length must match that of the preceding processSamplesUp call, since the input is taken
    // from the stage buffers and not from this block.
    const int n = (int) output.getNumSamples();
    if ((int) output.getNumChannels() != numChannels || n > maxBlock || n < 1)
        return;

    // Highest stage first, each into the buffer of the stage below it.
    int length = n << ((int) stages.size() - 1);
    // Stops before stage 0, which writes to the caller's block instead; with a single stage the
    // loop does not run.
    for (size_t s = stages.size() - 1; s > 0; --s)
    {
        auto& below = stages[s - 1];
        float* out[maxChannels] = { below.buffer[0].data(), numChannels > 1 ? below.buffer[1].data() : nullptr };
        downsample (stages[s], out, numChannels, length);
        length /= 2;
    }
    float* out[maxChannels] = { output.getChannelPointer (0), numChannels > 1 ? output.getChannelPointer (1) : nullptr };
    downsample (stages.front(), out, numChannels, n);

    // With no fraction to add the latency is already whole, and the output is left as filtered.
    if (! (fractionalDelay > 0.0f))
        return;
    if (thiranWholeDelay)
    {
        juce::dsp::ProcessContextReplacing<float> context (output);
        thiranFallback.process (context);
        return;
    }
    // DelayLine<Thiran> with a whole delay of 0: the sample before this one,
    // plus alpha times (this one minus the last output).
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = out[ch];
        float previous = thiranPrevious[(size_t) ch], last = thiranOutput[(size_t) ch];
        const float alpha = thiranAlpha;
        for (int i = 0; i < n; ++i)
        {
            const float input = x[i];
            // last still holds the previous output on the right-hand side. From rest with alpha =
            // 0.2, an input of 1 followed by 0 gives 0.2 and then 1 + 0.2 * (0 - 0.2) = 0.96.
            last = previous + alpha * (input - last);
            previous = input;
            x[i] = last;
        }
        // Both values are kept per channel, so the recursion runs on across block boundaries.
        thiranPrevious[(size_t) ch] = previous;
        thiranOutput[(size_t) ch] = last;
    }
}
