#pragma once

#include "engine/dsp/ClipEngineParams.h"
#include "engine/dsp/ClipModes.h"
#include "engine/dsp/FastTanh.h"

#include <array>
#include <cmath>

// The ten clip characters: each maps one sample normalised to the ceiling (1.0
// = ceiling) to its clipped or saturated value. Holds the per-channel,
// per-mode curve memories and a coefficient cache shared by both channels, so
// transcendental coefficients are only recomputed when drive, the DRIVE switch,
// the mode or the rate move. The surrounding filters (emphasis and the mode
// output high-pass) belong to the caller and are reached through `Filters`.
class ClipCurves
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numModes = ClipModes::count;

    enum Mode
    {
        hard = 0,
        soft,
        tube,
        tape,
        diode,
        fet,
        iron,
        console,
        exciter,
        crush
    };
    static_assert (crush == ClipModes::count - 1, "one curve per clip mode");

    // Below this both D and E count as zero: the curve and everything around it is skipped.
    static constexpr float silentDrive = 1.0e-8f;
    // Drive above which "Tape" runs its low-pass.
    static constexpr float tapeLowPassDrive = 1.0e-6f;
    static constexpr float minKnee = 0.05f;     // floor of every knee k and of tanh(k)
    static constexpr float rcReferenceRate = 44100.0f;
    static constexpr float pushLimit = 3.0f;    // pushed input is held to +-3
    static constexpr float mismatchLimit = 0.05f;

    // Drive curves of the mapped drive d (0..1).
    static float wetAmount (float d) noexcept;      // D: share of the shaped signal
    static float intensity (float d) noexcept;      // E: strength of every curve
    static float emphasisAmount (float d) noexcept; // emphasis gain and tape cutoff

    static int clampMode (int mode) noexcept { return ClipModes::clamp (mode); }
    static float clampUnit (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; } // NaN -> 0
    // v held to -limit..limit (limit >= 0); NaN passes. Written as a max and a
    // min in this operand order, which compile to branch-free instructions.
    static float clampSym (float v, float limit) noexcept
    {
        const float low = -limit;
        const float raised = low > v ? low : v;
        return limit < raised ? limit : raised;
    }

    // Raises a per-sample coefficient tuned at 44.1 kHz to the given rate.
    static float rateCorrected (float coefficient, float rate) noexcept;

    struct Coefficients
    {
        float wet = 0.0f;       // D
        float intensity = 0.0f; // E
        float aLow = 0.0f, aMem = 0.0f, aSlew = 0.0f;
        float k = 1.0f, n = 1.0f;
        float kUp = 1.0f, kDown = 1.0f, nUp = 1.0f, nDown = 1.0f;
    };

    // Five floats per channel and mode; each mode only touches its own.
    struct ModeState
    {
        float slewState = 0.0f;
        float memoryState = 0.0f;
        float lowState = 0.0f;
        float dcIn = 0.0f;
        float dcOut = 0.0f;
    };

    // Zeroes every curve state and forgets the cached coefficients.
    void reset() noexcept;

    // Coefficients for the mode at this drive (clamped to 0..1), recomputed only
    // when one of the four inputs differs from the cached ones.
    const Coefficients& updateCoefficients (int mode, float d, bool driveOn, float rate) noexcept;
    const Coefficients& coefficients() const noexcept { return cache; }

    // A curve runs in two halves around its transcendental calls (tanh, or atan
    // for "Tape"), so a caller can evaluate those for many samples at once:
    // beginCurve pushes the input, advances the states that come before the
    // calls and writes their arguments; finishCurve takes their results and
    // advances the states that come after. Argument a of a sample sits at
    // args[a * stride]. "Soft" calls twice in a row: its second argument comes
    // from the first result (softSecondArgument).
    template <int M>
    static constexpr int transcendentalCount = M == tube || M == fet ? 4
                                               : M == soft || M == diode || M == iron || M == crush ? 2
                                               : M == hard ? 0
                                                           : 1;
    static constexpr int maxTranscendentals = 4;

    // What finishCurve needs of beginCurve besides the call results.
    struct CurveSample
    {
        float u = 0.0f;   // the pushed input
        float aux = 0.0f; // "Tape", "Exciter": h; "Iron": memory; "Diode", "Crush": the branch's norm
    };

    template <int M>
    void beginCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float x, float env, float slew,
                     float* args, int stride, CurveSample& sample) noexcept;
    static float softSecondArgument (const Coefficients& c, float firstResult) noexcept
    {
        return (0.75f * c.intensity + 1.05f) * (firstResult / c.n);
    }
    template <int M>
    float finishCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float slew, const float* results,
                       int stride, const CurveSample& sample) noexcept;

    // The mode's transcendental function over count values in place: atan for
    // "Tape", tanh for the others. tanh is FastTanh unless the exact C library
    // function was asked for (setExactTanh, a reference for checking FastTanh).
    template <int M>
    void evaluateTranscendentals (float* values, int count) const noexcept;
    void setExactTanh (bool exact) noexcept { exactTanh = exact; }
    bool usesExactTanh() const noexcept { return exactTanh; }

    // Push and curve with the given coefficients, one sample: x normalised, env 0..1.
    template <int M>
    float applyCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float x, float env,
                      float slew) noexcept;
    // The same with the cached coefficients.
    float applyCurve (int mode, int channel, const ClipEngineParams& p, float x, float env, float slew) noexcept;

    // The whole per-sample path: coefficients, curve, emphasis, loudness
    // compensation and the mode output high-pass. Filters provides
    // float processEmphasis (float v, int channel, bool withTapeLowPass) and
    // float processModeBiquads (float w, int channel). Returns -1..1.
    template <int M, typename Filters>
    float shapeClipSample (int channel, const ClipEngineParams& p, float x, float d, float envelope, float slew,
                           float compensation, Filters& filters) noexcept;

    // The path after the coefficient update, for callers that looked the
    // coefficients up ahead (d already clamped to 0..1).
    template <int M, typename Filters>
    float shapeWithCoefficients (const Coefficients& c, int channel, const ClipEngineParams& p, float x, float d,
                                 float envelope, float slew, float compensation, Filters& filters) noexcept;
    // The path after the curve: v is the curve's output for the normalised
    // input x (ignored while the drive is silent).
    template <int M, typename Filters>
    static float shapeAfterCurve (const Coefficients& c, int channel, float x, float d, float v, float compensation,
                                  Filters& filters) noexcept;
    static bool isSilent (const Coefficients& c) noexcept { return c.wet <= silentDrive && c.intensity <= silentDrive; }

    template <typename Filters>
    float shapeClipSample (int mode, int channel, const ClipEngineParams& p, float x, float d, float envelope,
                           float slew, float compensation, Filters& filters) noexcept;

    const ModeState& state (int channel, int mode) const noexcept { return states[(size_t) channel][(size_t) mode]; }

private:
    static float hardClip (float u) noexcept { return clampSym (u, 1.0f); }
    static float kneeNorm (float k) noexcept
    {
        const float t = std::tanh (k);
        return t > minKnee ? t : minKnee;
    }
    static float dcBlock (ModeState& s, float v, float coeff) noexcept
    {
        const float out = coeff * s.dcOut + (v - s.dcIn);
        s.dcIn = v;
        s.dcOut = out;
        return out;
    }
    static float kneeNormOf (float tanhOfK) noexcept { return tanhOfK > minKnee ? tanhOfK : minKnee; }
    // The pushed input: mismatch between the channels and the saturation push.
    static float pushed (const Coefficients& c, int channel, const ClipEngineParams& p, float x) noexcept
    {
        float m = clampSym (p.mismatch, mismatchLimit);
        if (channel == 1)
            m = -m;
        return clampSym ((1.0f + m) * (1.0f + p.push * c.intensity) * x, pushLimit);
    }
    // Bias-point curve of the envelope-following asymmetric modes ("Tube",
    // "FET"): its four calls are tanh (k (u + b)), tanh (kPos' b), tanh (kPos')
    // and tanh (k), k being the knee of the side u + b lies on.
    static void biasedKneeArguments (float u, float b, float kPos, float kNeg, float* args, int stride) noexcept;
    static float biasedKnee (const float* results, int stride) noexcept;

    void computeCoefficients (int mode, float d, bool driveOn, float rate) noexcept;

    std::array<std::array<ModeState, numModes>, maxChannels> states {};

    Coefficients cache;
    bool cacheValid = false;
    int cacheMode = -1;
    bool cacheDriveOn = false;
    float cacheDrive = 0.0f;
    float cacheRate = 0.0f;
    bool exactTanh = false;
};

//==============================================================================
inline const ClipCurves::Coefficients& ClipCurves::updateCoefficients (int mode, float d, bool driveOn, float rate) noexcept
{
    d = clampUnit (d);
    if (! cacheValid || d != cacheDrive || driveOn != cacheDriveOn || mode != cacheMode || rate != cacheRate)
        computeCoefficients (mode, d, driveOn, rate);
    return cache;
}

inline void ClipCurves::biasedKneeArguments (float u, float b, float kPos, float kNeg, float* args, int stride) noexcept
{
    const float ub = u + b;
    const float kPosFloored = kPos > minKnee ? kPos : minKnee;
    float k = ub < 0.0f ? kNeg : kPos;
    k = k > minKnee ? k : minKnee;
    args[0] = k * ub;
    args[stride] = kPosFloored * b;
    args[2 * stride] = kPosFloored;
    args[3 * stride] = k;
}

inline float ClipCurves::biasedKnee (const float* results, int stride) noexcept
{
    // Where k is kPos' the two norms are one value: tanh gives equal inputs equal results.
    const float normPos = kneeNormOf (results[2 * stride]);
    const float norm = kneeNormOf (results[3 * stride]);
    return results[0] / norm - results[stride] / normPos;
}

template <int M>
inline void ClipCurves::beginCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float x, float env,
                                    float slew, float* args, int stride, CurveSample& sample) noexcept
{
    const float E = c.intensity;
    ModeState& s = states[(size_t) channel][(size_t) M];
    const float u = pushed (c, channel, p, x);
    sample.u = u;

    const float staticOn = p.staticBiasOn ? 1.0f : 0.0f;
    const float dynEnv = p.dynBiasOn ? env : 0.0f;

    if constexpr (M == soft || M == console)
    {
        args[0] = c.k * u;
    }
    else if constexpr (M == tube)
    {
        const float b = 0.045f * staticOn + (0.075f * E + 0.025f) * dynEnv;
        const float q = (0.25f * E + 0.12f) * dynEnv;
        const float kPos = 2.4f * E + 2.0f + q;
        const float kNeg = 3.6f * E + 2.8f + 1.35f * q;
        biasedKneeArguments (u, b, kPos, kNeg, args, stride);
    }
    else if constexpr (M == tape)
    {
        s.lowState = c.aLow * s.lowState + (1.0f - c.aLow) * u;
        const float h = u - s.lowState;
        float w = u + (0.35f * E + 0.12f) * h;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * w;
            w += (0.12f * E + 0.025f) * s.memoryState;
        }
        args[0] = c.k * w;
        sample.aux = h;
    }
    else if constexpr (M == diode)
    {
        const float b = (0.035f * E + 0.018f) * staticOn + (0.045f * E + 0.015f) * dynEnv;
        const float ub = u + b;
        const bool up = ub >= 0.0f;
        args[0] = (up ? c.kUp : c.kDown) * ub;
        args[stride] = c.kUp * b;
        sample.aux = up ? c.nUp : c.nDown;
    }
    else if constexpr (M == fet)
    {
        float tr = 0.0f;
        if (p.transientOn)
            tr = clampUnit ((5.0f * E + 3.0f) * slew * p.transient);
        const float b = (0.045f * E + 0.025f) * staticOn + (0.035f * E + 0.01f) * dynEnv;
        const float q = (0.35f * E + 0.35f) * dynEnv;
        const float kPos = 4.0f * E + 5.0f * tr + 3.0f + q;
        const float kNeg = (0.25f * E + 1.0f) * kPos;
        biasedKneeArguments (u, b, kPos, kNeg, args, stride);
    }
    else if constexpr (M == iron)
    {
        const float e2 = clampUnit (env * (1.8f * E + 1.4f));
        if (p.memoryOn)
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * (0.25f * e2 + u);
        float k = 0.35f * e2 + 2.5f * E + 2.1f;
        k = k > minKnee ? k : minKnee;
        args[0] = k * (u + (0.18f * E + 0.08f) * s.memoryState);
        args[stride] = k;
        sample.aux = s.memoryState;
    }
    else if constexpr (M == exciter)
    {
        s.lowState = c.aLow * s.lowState + (1.0f - c.aLow) * u;
        const float h = u - s.lowState;
        args[0] = c.k * (u + (0.65f * E + 0.45f * p.exciter + 0.15f) * h);
        sample.aux = h;
    }
    else if constexpr (M == crush)
    {
        const float b = (0.12f * E + 0.09f) * staticOn + (0.055f * E + 0.02f) * dynEnv;
        const float r = p.rectifier + 0.38f * E + (0.18f * E + 0.08f) * dynEnv;
        float w = std::fabs (u) * r + u + b;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * w;
            w += (0.18f * E + 0.05f) * s.memoryState;
        }
        const bool up = w >= 0.0f;
        args[0] = (up ? c.kUp : c.kDown) * w;
        args[stride] = c.kUp * b;
        sample.aux = up ? c.nUp : c.nDown;
    }
    // "Hard" calls nothing.
}

template <int M>
inline float ClipCurves::finishCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float slew,
                                      const float* results, int stride, const CurveSample& sample) noexcept
{
    const float E = c.intensity;
    ModeState& s = states[(size_t) channel][(size_t) M];
    const float u = sample.u;

    if constexpr (M == hard)
    {
        return hardClip (u);
    }
    else if constexpr (M == soft)
    {
        const float t = results[0] / c.n;
        return 0.75f * t + 0.25f * results[stride];
    }
    else if constexpr (M == tube || M == fet)
    {
        const float v = clampSym (biasedKnee (results, stride), 1.0f);
        return dcBlock (s, v, p.dcCoeff);
    }
    else if constexpr (M == tape)
    {
        float z = results[0] / c.n;
        if (p.slewOn)
        {
            z = (1.0f - c.aSlew) * z + c.aSlew * s.slewState;
            s.slewState = z;
        }
        return clampSym (z - (0.12f * E + 0.05f) * sample.aux, 1.0f);
    }
    else if constexpr (M == diode || M == crush)
    {
        float t = results[0] / sample.aux;
        t -= results[stride] / c.nUp;
        const float mix = M == diode ? 0.22f * E + 0.18f : 0.35f * E + 0.2f;
        const float v = clampSym (mix * hardClip (u) + (1.0f - mix) * t, 1.0f);
        return dcBlock (s, v, p.dcCoeff);
    }
    else if constexpr (M == iron)
    {
        const float t = results[0] / kneeNormOf (results[stride]);
        return clampSym (t + (1.0f - std::fabs (t)) * (0.1f * E + 0.025f) * sample.aux, 1.0f);
    }
    else if constexpr (M == console)
    {
        const float t = results[0] / c.n;
        float tr = 0.0f;
        if (p.transientOn)
            tr = clampUnit ((4.0f * E + 2.0f) * slew * p.transient);
        const float mix = clampUnit (0.18f * tr + 0.28f * E + 0.42f);
        float y = mix * hardClip (u) + (1.0f - mix) * t;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * y;
            y += (1.0f - std::fabs (y)) * (0.045f * E + 0.012f) * s.memoryState;
        }
        return clampSym (y, 1.0f);
    }
    else // exciter
    {
        const float t = results[0] / c.n;
        return clampSym (t - (0.28f * E + 0.31f * p.exciter + 0.08f) * sample.aux, 1.0f);
    }
}

template <int M>
inline void ClipCurves::evaluateTranscendentals (float* values, int count) const noexcept
{
    if constexpr (M == tape)
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::atan (values[i]);
    }
    else if (exactTanh)
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::tanh (values[i]);
    }
    else
    {
        FastTanh::process (values, values, count);
    }
}

template <int M>
inline float ClipCurves::applyCurve (const Coefficients& c, int channel, const ClipEngineParams& p, float x, float env,
                                     float slew) noexcept
{
    float values[maxTranscendentals] = {};
    CurveSample sample;
    beginCurve<M> (c, channel, p, x, env, slew, values, 1, sample);
    if constexpr (M == soft)
    {
        evaluateTranscendentals<M> (values, 1);
        values[1] = softSecondArgument (c, values[0]);
        evaluateTranscendentals<M> (values + 1, 1);
    }
    else
    {
        evaluateTranscendentals<M> (values, transcendentalCount<M>);
    }
    return finishCurve<M> (c, channel, p, slew, values, 1, sample);
}

template <int M, typename Filters>
inline float ClipCurves::shapeClipSample (int channel, const ClipEngineParams& p, float x, float d, float envelope,
                                          float slew, float compensation, Filters& filters) noexcept
{
    d = clampUnit (d);
    const Coefficients& c = updateCoefficients (M, d, p.driveOn, p.rate);
    return shapeWithCoefficients<M> (c, channel, p, x, d, envelope, slew, compensation, filters);
}

template <int M, typename Filters>
inline float ClipCurves::shapeWithCoefficients (const Coefficients& c, int channel, const ClipEngineParams& p, float x,
                                                float d, float envelope, float slew, float compensation,
                                                Filters& filters) noexcept
{
    const float v = isSilent (c) ? 0.0f : applyCurve<M> (c, channel, p, x, clampUnit (envelope), slew);
    return shapeAfterCurve<M> (c, channel, x, d, v, compensation, filters);
}

template <int M, typename Filters>
inline float ClipCurves::shapeAfterCurve (const Coefficients& c, int channel, float x, float d, float v,
                                          float compensation, Filters& filters) noexcept
{
    if (isSilent (c))
        return clampSym (filters.processModeBiquads (x, channel), 1.0f);

    const float filtered = filters.processEmphasis (v, channel, M == tape && d > tapeLowPassDrive);
    const float w = (x + c.wet * (filtered - x)) * compensation;
    return clampSym (filters.processModeBiquads (w, channel), 1.0f);
}

template <typename Filters>
inline float ClipCurves::shapeClipSample (int mode, int channel, const ClipEngineParams& p, float x, float d,
                                          float envelope, float slew, float compensation, Filters& filters) noexcept
{
    switch (clampMode (mode))
    {
        case hard: return shapeClipSample<hard> (channel, p, x, d, envelope, slew, compensation, filters);
        case soft: return shapeClipSample<soft> (channel, p, x, d, envelope, slew, compensation, filters);
        case tube: return shapeClipSample<tube> (channel, p, x, d, envelope, slew, compensation, filters);
        case tape: return shapeClipSample<tape> (channel, p, x, d, envelope, slew, compensation, filters);
        case diode: return shapeClipSample<diode> (channel, p, x, d, envelope, slew, compensation, filters);
        case fet: return shapeClipSample<fet> (channel, p, x, d, envelope, slew, compensation, filters);
        case iron: return shapeClipSample<iron> (channel, p, x, d, envelope, slew, compensation, filters);
        case console: return shapeClipSample<console> (channel, p, x, d, envelope, slew, compensation, filters);
        case exciter: return shapeClipSample<exciter> (channel, p, x, d, envelope, slew, compensation, filters);
        default: return shapeClipSample<crush> (channel, p, x, d, envelope, slew, compensation, filters);
    }
}
