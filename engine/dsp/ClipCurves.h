#pragma once

#include "engine/dsp/ClipEngineParams.h"
#include "engine/dsp/ClipModes.h"
#include "engine/dsp/FastTanh.h"
#include "engine/dsp/Float4.h"

#include <array>
#include <cmath>
#include <type_traits>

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

    static Float4 clampUnit (Float4 v) noexcept
    {
        return select (v > 0.0f, select (v < 1.0f, v, Float4::broadcast (1.0f)), Float4::broadcast (0.0f));
    }
    static Float4 clampSym (Float4 v, float limit) noexcept
    {
        const Float4 low = Float4::broadcast (-limit), high = Float4::broadcast (limit);
        const Float4 raised = select (low > v, low, v);
        return select (high < raised, high, raised);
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

    // A curve runs in four steps around its transcendental calls (tanh, or
    // atan for "Tape"), so a caller can take each step for many samples at
    // once: curveInputs (no state: the pushed input, what the arguments need
    // of it), advanceBefore (the states that come before the calls, sample by
    // sample, and the arguments that follow them), the calls, curveShape (no
    // state: the curve from the results) and advanceAfter (the states that come
    // after: DC blocker, memory, slew). A sample's values sit in slots,
    // slot a at [a * stride]: the calls' arguments (then results) first, then
    // the pushed input and one value of the mode's own. "Soft" calls twice in
    // a row: its second argument comes from the first result
    // (softSecondArgument).
    template <int M>
    static constexpr int transcendentalCount = M == tube || M == fet ? 4
                                               : M == soft || M == diode || M == iron || M == crush ? 2
                                               : M == hard ? 0
                                                           : 1;
    static constexpr int maxTranscendentals = 4;
    template <int M>
    static constexpr int inputSlot = transcendentalCount<M>;
    template <int M>
    static constexpr int auxSlot = transcendentalCount<M> + 1; // "Tape", "Exciter": h; "Iron": memory; "Diode", "Crush": the branch's norm
    static constexpr int maxSlots = maxTranscendentals + 2;
    // Modes whose states come before their calls.
    template <int M>
    static constexpr bool hasStateBefore = M == tape || M == iron || M == exciter || M == crush;
    // Modes whose advanceAfter changes anything.
    template <int M>
    static constexpr bool hasStateAfter = M == tube || M == fet || M == diode || M == crush || M == tape || M == console;

    // curveInputs and curveShape hold no state and are written once for one
    // sample (V = float) and for four samples side by side (V = Float4, slots
    // of samples k..k+3 from slots + k), with the same operations in each lane.
    template <int M, typename V>
    static void curveInputs (const Coefficients& c, int channel, const ClipEngineParams& p, V x, V env, V slew,
                             float* slots, int stride) noexcept;
    template <int M>
    void advanceBefore (const Coefficients& c, int channel, const ClipEngineParams& p, float* slots, int stride) noexcept;
    static float softSecondArgument (const Coefficients& c, float firstResult) noexcept
    {
        return (0.75f * c.intensity + 1.05f) * (firstResult / c.n);
    }
    template <int M, typename V>
    static V curveShape (const Coefficients& c, const ClipEngineParams& p, V slew, const float* slots, int stride) noexcept;
    template <int M>
    float advanceAfter (const Coefficients& c, int channel, const ClipEngineParams& p, float v, const float* slots,
                        int stride) noexcept
    {
        return advanceAfterOn<M> (states[(size_t) channel][(size_t) M], c, p, v, slots, stride);
    }
    // advanceAfter on a given state, for a caller that keeps a copy in hand
    // for a run of samples (state() gives it and takes it back).
    template <int M>
    static float advanceAfterOn (ModeState& s, const Coefficients& c, const ClipEngineParams& p, float v,
                                 const float* slots, int stride) noexcept;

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
    ModeState& state (int channel, int mode) noexcept { return states[(size_t) channel][(size_t) mode]; }

private:
    // Lane helpers for the curves' steps without state (float or Float4).
    static float pick (bool c, float a, float b) noexcept { return c ? a : b; }
    static Float4 pick (Float4::Mask c, Float4 a, Float4 b) noexcept { return select (c, a, b); }
    static Float4 pick (Float4::Mask c, Float4 a, float b) noexcept { return select (c, a, Float4::broadcast (b)); }
    static Float4 pick (Float4::Mask c, float a, float b) noexcept
    {
        return select (c, Float4::broadcast (a), Float4::broadcast (b));
    }
    static float magnitude (float v) noexcept { return std::fabs (v); }
    static Float4 magnitude (Float4 v) noexcept { return abs (v); }
    static void put (float* to, float v) noexcept { *to = v; }
    static void put (float* to, Float4 v) noexcept { v.store (to); }
    template <typename V>
    static V get (const float* from) noexcept
    {
        if constexpr (std::is_same_v<V, float>)
            return *from;
        else
            return Float4::load (from);
    }

    template <typename V>
    static V hardClip (V u) noexcept { return clampSym (u, 1.0f); }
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
    template <typename V>
    static V kneeNormOf (V tanhOfK) noexcept { return pick (tanhOfK > minKnee, tanhOfK, minKnee); }
    // The pushed input: mismatch between the channels and the saturation push.
    template <typename V>
    static V pushed (const Coefficients& c, int channel, const ClipEngineParams& p, V x) noexcept
    {
        float m = clampSym (p.mismatch, mismatchLimit);
        if (channel == 1)
            m = -m;
        return clampSym ((1.0f + m) * (1.0f + p.push * c.intensity) * x, pushLimit);
    }
    // Bias-point curve of the envelope-following asymmetric modes ("Tube",
    // "FET"): its four calls are tanh (k (u + b)), tanh (kPos' b), tanh (kPos')
    // and tanh (k), k being the knee of the side u + b lies on.
    template <typename V>
    static void biasedKneeArguments (V u, V b, V kPos, V kNeg, float* args, int stride) noexcept;
    template <typename V>
    static V biasedKnee (const float* results, int stride) noexcept;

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

template <typename V>
inline void ClipCurves::biasedKneeArguments (V u, V b, V kPos, V kNeg, float* args, int stride) noexcept
{
    const V ub = u + b;
    const V kPosFloored = pick (kPos > minKnee, kPos, minKnee);
    V k = pick (ub < 0.0f, kNeg, kPos);
    k = pick (k > minKnee, k, minKnee);
    put (args, k * ub);
    put (args + stride, kPosFloored * b);
    put (args + 2 * stride, kPosFloored);
    put (args + 3 * stride, k);
}

template <typename V>
inline V ClipCurves::biasedKnee (const float* results, int stride) noexcept
{
    // Where k is kPos' the two norms are one value: tanh gives equal inputs equal results.
    const V normPos = kneeNormOf (get<V> (results + 2 * stride));
    const V norm = kneeNormOf (get<V> (results + 3 * stride));
    return get<V> (results) / norm - get<V> (results + stride) / normPos;
}

template <int M, typename V>
inline void ClipCurves::curveInputs (const Coefficients& c, int channel, const ClipEngineParams& p, V x, V env, V slew,
                                     float* slots, int stride) noexcept
{
    const float E = c.intensity;
    float* args = slots;
    const V u = pushed (c, channel, p, x);
    put (slots + inputSlot<M> * stride, u);
    float* aux = slots + auxSlot<M> * stride;

    const float staticOn = p.staticBiasOn ? 1.0f : 0.0f;
    const V dynEnv = p.dynBiasOn ? env : V {};

    if constexpr (M == soft || M == console)
    {
        put (args, c.k * u);
    }
    else if constexpr (M == tube)
    {
        const V b = 0.045f * staticOn + (0.075f * E + 0.025f) * dynEnv;
        const V q = (0.25f * E + 0.12f) * dynEnv;
        const V kPos = 2.4f * E + 2.0f + q;
        const V kNeg = 3.6f * E + 2.8f + 1.35f * q;
        biasedKneeArguments (u, b, kPos, kNeg, args, stride);
    }
    else if constexpr (M == diode)
    {
        const V b = (0.035f * E + 0.018f) * staticOn + (0.045f * E + 0.015f) * dynEnv;
        const V ub = u + b;
        const auto up = ub >= 0.0f;
        put (args, pick (up, c.kUp, c.kDown) * ub);
        put (args + stride, c.kUp * b);
        put (aux, pick (up, c.nUp, c.nDown));
    }
    else if constexpr (M == fet)
    {
        const V tr = p.transientOn ? clampUnit ((5.0f * E + 3.0f) * slew * p.transient) : V {};
        const V b = (0.045f * E + 0.025f) * staticOn + (0.035f * E + 0.01f) * dynEnv;
        const V q = (0.35f * E + 0.35f) * dynEnv;
        const V kPos = 4.0f * E + 5.0f * tr + 3.0f + q;
        const V kNeg = (0.25f * E + 1.0f) * kPos;
        biasedKneeArguments (u, b, kPos, kNeg, args, stride);
    }
    else if constexpr (M == iron)
    {
        const V e2 = clampUnit (env * (1.8f * E + 1.4f));
        const V k = 0.35f * e2 + 2.5f * E + 2.1f;
        put (args + stride, pick (k > minKnee, k, minKnee));
        put (aux, e2); // until advanceBefore puts the memory there
    }
    else if constexpr (M == crush)
    {
        const V b = (0.12f * E + 0.09f) * staticOn + (0.055f * E + 0.02f) * dynEnv;
        const V r = p.rectifier + 0.38f * E + (0.18f * E + 0.08f) * dynEnv;
        put (args + stride, c.kUp * b);
        put (aux, magnitude (u) * r + u + b); // w before the memory, until advanceBefore
    }
    // "Hard" calls nothing; "Tape" and "Exciter" need their states first.
}

template <int M>
inline void ClipCurves::advanceBefore (const Coefficients& c, int channel, const ClipEngineParams& p, float* slots,
                                       int stride) noexcept
{
    const float E = c.intensity;
    ModeState& s = states[(size_t) channel][(size_t) M];
    const float u = slots[inputSlot<M> * stride];
    float& aux = slots[auxSlot<M> * stride];

    if constexpr (M == tape)
    {
        s.lowState = c.aLow * s.lowState + (1.0f - c.aLow) * u;
        const float h = u - s.lowState;
        float w = u + (0.35f * E + 0.12f) * h;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * w;
            w += (0.12f * E + 0.025f) * s.memoryState;
        }
        slots[0] = c.k * w;
        aux = h;
    }
    else if constexpr (M == iron)
    {
        if (p.memoryOn)
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * (0.25f * aux + u);
        slots[0] = slots[stride] * (u + (0.18f * E + 0.08f) * s.memoryState);
        aux = s.memoryState;
    }
    else if constexpr (M == exciter)
    {
        s.lowState = c.aLow * s.lowState + (1.0f - c.aLow) * u;
        const float h = u - s.lowState;
        slots[0] = c.k * (u + (0.65f * E + 0.45f * p.exciter + 0.15f) * h);
        aux = h;
    }
    else if constexpr (M == crush)
    {
        float w = aux;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * w;
            w += (0.18f * E + 0.05f) * s.memoryState;
        }
        const bool up = w >= 0.0f;
        slots[0] = (up ? c.kUp : c.kDown) * w;
        aux = up ? c.nUp : c.nDown;
    }
    // The other modes keep no state before their calls.
}

template <int M, typename V>
inline V ClipCurves::curveShape (const Coefficients& c, const ClipEngineParams& p, V slew, const float* slots,
                                 int stride) noexcept
{
    const float E = c.intensity;
    const float* results = slots;
    const V u = get<V> (slots + inputSlot<M> * stride);

    if constexpr (M == hard)
    {
        return hardClip (u);
    }
    else if constexpr (M == soft)
    {
        const V t = get<V> (results) / c.n;
        return 0.75f * t + 0.25f * get<V> (results + stride);
    }
    else if constexpr (M == tube || M == fet)
    {
        return clampSym (biasedKnee<V> (results, stride), 1.0f);
    }
    else if constexpr (M == tape)
    {
        return get<V> (results) / c.n; // the slew and the rest follow in advanceAfter
    }
    else if constexpr (M == diode || M == crush)
    {
        V t = get<V> (results) / get<V> (slots + auxSlot<M> * stride);
        t = t - get<V> (results + stride) / c.nUp;
        const float mix = M == diode ? 0.22f * E + 0.18f : 0.35f * E + 0.2f;
        return clampSym (mix * hardClip (u) + (1.0f - mix) * t, 1.0f);
    }
    else if constexpr (M == iron)
    {
        const V t = get<V> (results) / kneeNormOf (get<V> (results + stride));
        return clampSym (t + (1.0f - magnitude (t)) * (0.1f * E + 0.025f) * get<V> (slots + auxSlot<M> * stride), 1.0f);
    }
    else if constexpr (M == console)
    {
        const V t = get<V> (results) / c.n;
        const V tr = p.transientOn ? clampUnit ((4.0f * E + 2.0f) * slew * p.transient) : V {};
        const V mix = clampUnit (0.18f * tr + 0.28f * E + 0.42f);
        return mix * hardClip (u) + (1.0f - mix) * t; // the memory and the clamp follow in advanceAfter
    }
    else // exciter
    {
        const V t = get<V> (results) / c.n;
        return clampSym (t - (0.28f * E + 0.31f * p.exciter + 0.08f) * get<V> (slots + auxSlot<M> * stride), 1.0f);
    }
}

template <int M>
inline float ClipCurves::advanceAfterOn (ModeState& s, const Coefficients& c, const ClipEngineParams& p, float v,
                                         const float* slots, int stride) noexcept
{
    const float E = c.intensity;

    if constexpr (M == tube || M == fet || M == diode || M == crush)
    {
        return dcBlock (s, v, p.dcCoeff);
    }
    else if constexpr (M == tape)
    {
        float z = v;
        if (p.slewOn)
        {
            z = (1.0f - c.aSlew) * z + c.aSlew * s.slewState;
            s.slewState = z;
        }
        return clampSym (z - (0.12f * E + 0.05f) * slots[auxSlot<M> * stride], 1.0f);
    }
    else if constexpr (M == console)
    {
        float y = v;
        if (p.memoryOn)
        {
            s.memoryState = c.aMem * s.memoryState + (1.0f - c.aMem) * y;
            y += (1.0f - std::fabs (y)) * (0.045f * E + 0.012f) * s.memoryState;
        }
        return clampSym (y, 1.0f);
    }
    else
    {
        return v;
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
    if constexpr (M == hard)
    {
        return hardClip (pushed (c, channel, p, x));
    }
    else
    {
        float slots[maxSlots] = {};
        curveInputs<M> (c, channel, p, x, env, slew, slots, 1);
        advanceBefore<M> (c, channel, p, slots, 1);
        if constexpr (M == soft)
        {
            evaluateTranscendentals<M> (slots, 1);
            slots[1] = softSecondArgument (c, slots[0]);
            evaluateTranscendentals<M> (slots + 1, 1);
        }
        else
        {
            evaluateTranscendentals<M> (slots, transcendentalCount<M>);
        }
        return advanceAfter<M> (c, channel, p, curveShape<M> (c, p, slew, slots, 1), slots, 1);
    }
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
