/*
 * Turns the drive setting into the coefficients that the clip curves read, and routes a runtime
 * mode number to the matching curve template. Drive passes through piecewise curves to give the
 * wet share and the strength E, and E then sets knees, norms and filter coefficients for the
 * selected mode. The result sits in one cache shared by both channels, so the cache must be
 * updated for a mode before that mode's curve is applied.
 */
#include "engine/dsp/ClipCurves.h"

namespace
{
// Above half travel the drive curves bend upwards with these exponents.
constexpr float wetExponent = 1.35f;
constexpr float intensityExponent = 1.85f;
constexpr float emphasisExponent = 1.45f;

float driveCurve (float d, float lowSlope, float knee, float exponent) noexcept
{
    d = ClipCurves::clampUnit (d);
    if (d <= 0.5f)
        return lowSlope * d;
    return knee + (1.0f - knee) * std::pow (2.0f * d - 1.0f, exponent);
}

float floorKnee (float k) noexcept { return k > ClipCurves::minKnee ? k : ClipCurves::minKnee; }
} // namespace

float ClipCurves::wetAmount (float d) noexcept { return driveCurve (d, 0.9f, 0.45f, wetExponent); }
float ClipCurves::intensity (float d) noexcept { return driveCurve (d, 0.56f, 0.28f, intensityExponent); }
float ClipCurves::emphasisAmount (float d) noexcept { return driveCurve (d, 0.76f, 0.38f, emphasisExponent); }

// Keeps a one-pole decay the same per second: at 88200 the exponent is 0.5, so 0.81 becomes 0.9.
float ClipCurves::rateCorrected (float coefficient, float rate) noexcept
{
    if (rate == rcReferenceRate)
        return coefficient;
    const float r = rate > 1.0f ? rate : 1.0f;
    return std::pow (coefficient, rcReferenceRate / r);
}

// The default coefficients have zero wet and intensity, so isSilent holds until the next update.
void ClipCurves::reset() noexcept
{
    for (auto& channel : states)
        for (auto& s : channel)
            s = ModeState {};
    cacheValid = false;
    cache = Coefficients {};
}

void ClipCurves::computeCoefficients (int mode, float d, bool driveOn, float rate) noexcept
{
    cacheValid = true;
    cacheMode = mode;
    cacheDrive = d;
    cacheDriveOn = driveOn;
    cacheRate = rate;

    // Starting from defaults keeps another mode's values from lingering in fields this mode leaves
    // unset.
    Coefficients c;
    c.wet = driveOn ? wetAmount (d) : 0.0f;
    c.intensity = driveOn ? intensity (d) : 0.0f;
    const float E = c.intensity;

    switch (mode)
    {
        case soft:
            c.k = floorKnee (2.35f * E + 1.15f);
            c.n = kneeNorm (c.k);
            break;
        case tape:
        {
            c.aLow = rateCorrected (0.965f - 0.045f * E, rate);
            c.aMem = rateCorrected (0.9975f - 0.006f * E, rate);
            // Slew smoothing grows with drive: before rate correction, aSlew is about 0.05 at E =
            // 0 and 0.38 at E = 1.
            const float e = std::exp (-((1.0f - E) * 0.5f + 0.18f));
            c.aSlew = rateCorrected (e * (0.35f * E + 0.1f), rate);
            c.k = 4.0f * E + 2.15f;
            // The norm is atan because this mode's curve is evaluated with atan, not tanh.
            c.n = std::atan (c.k);
            break;
        }
        case diode:
            c.kUp = floorKnee (5.5f * E + 5.0f);
            c.kDown = floorKnee (7.0f * E + 7.5f);
            c.nUp = kneeNorm (c.kUp);
            c.nDown = kneeNorm (c.kDown);
            break;
        case iron:
            c.aMem = rateCorrected (0.998f - 0.006f * E, rate);
            break;
        case console:
            c.aMem = rateCorrected (0.992f - 0.01f * E, rate);
            c.k = floorKnee (3.2f * E + 3.6f);
            c.n = kneeNorm (c.k);
            break;
        case exciter:
            c.aLow = rateCorrected (0.985f - 0.04f * E, rate);
            c.k = floorKnee (4.0f * E + 4.5f);
            c.n = kneeNorm (c.k);
            break;
        case crush:
            c.aMem = rateCorrected (0.99f - 0.03f * E, rate);
            c.kUp = floorKnee (7.0f * E + 5.0f);
            c.kDown = floorKnee (9.0f * E + 8.0f);
            c.nUp = kneeNorm (c.kUp);
            c.nDown = kneeNorm (c.kDown);
            break;
        default: // "Hard" has none; "Tube" and "FET" follow the envelope per sample
            break;
    }
    cache = c;
}

// Advances the channel's curve state, so call it once per sample and in order.
float ClipCurves::applyCurve (int mode, int channel, const ClipEngineParams& p, float x, float env, float slew) noexcept
{
    switch (clampMode (mode))
    {
        case hard: return applyCurve<hard> (cache, channel, p, x, env, slew);
        case soft: return applyCurve<soft> (cache, channel, p, x, env, slew);
        case tube: return applyCurve<tube> (cache, channel, p, x, env, slew);
        case tape: return applyCurve<tape> (cache, channel, p, x, env, slew);
        case diode: return applyCurve<diode> (cache, channel, p, x, env, slew);
        case fet: return applyCurve<fet> (cache, channel, p, x, env, slew);
        case iron: return applyCurve<iron> (cache, channel, p, x, env, slew);
        case console: return applyCurve<console> (cache, channel, p, x, env, slew);
        case exciter: return applyCurve<exciter> (cache, channel, p, x, env, slew);
        default: return applyCurve<crush> (cache, channel, p, x, env, slew);
    }
}
