/*
 * Turns filter settings into normalised biquad coefficients and evaluates their response. design()
 * returns early when the remembered inputs still match; otherwise it stores the new ones, computes
 * the chosen type and divides by a0. Unusable inputs or non-finite results end in
 * setPassThrough(), so the per-sample code has finite coefficients to work with.
 */
#include "engine/dsp/Biquad.h"

#include <cmath>
#include <complex>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

bool differs (double a, double b, double tolerance) noexcept
{
    return ! (std::fabs (a - b) <= tolerance); // NaN counts as a difference
}
} // namespace

bool Biquad::design (Type newType, double rate, double freq, double q, double gainDb) noexcept
{
    if (designed && newType == type && ! differs (rate, designRate, rateTolerance)
        && ! differs (freq, designFreq, freqTolerance) && ! differs (q, designQ, qTolerance)
        && ! differs (gainDb, designGain, gainTolerance))
        return false;

    // Inputs are remembered before they are checked, so repeating the same finite but unusable
    // request returns early. A NaN input never matches and is handled again on each call.
    designed = true;
    type = newType;
    designRate = rate;
    designFreq = freq;
    designQ = q;
    designGain = gainDb;

    const bool usable = newType != Type::none && std::isfinite (rate) && std::isfinite (freq) && std::isfinite (q)
                        && std::isfinite (gainDb) && rate > 0.0 && freq > 0.0 && q > 0.0;
    if (! usable)
    {
        setPassThrough();
        return true;
    }

    const double w0 = twoPi * freq / rate;
    const double cosW = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);

    double nb0, nb1, nb2, na0, na1, na2;
    switch (newType)
    {
        case Type::highPass:
            nb0 = (1.0 + cosW) * 0.5;
            nb1 = -(1.0 + cosW);
            nb2 = nb0;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cosW;
            na2 = 1.0 - alpha;
            break;
        case Type::lowPass:
            // At 0 Hz numerator and denominator both sum to 2 (1 - cosW), which gives unity gain
            // there; the high-pass numerator sums to zero instead.
            nb0 = (1.0 - cosW) * 0.5;
            nb1 = 1.0 - cosW;
            nb2 = nb0;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cosW;
            na2 = 1.0 - alpha;
            break;
        case Type::none: // excluded above
        case Type::peaking:
        default:
        {
            // A is the square root of the linear gain, because it acts in both numerator and
            // denominator: at the centre the gain is A squared, so 6 dB gives A of about 1.41 and
            // a gain of about 2.
            const double A = std::pow (10.0, gainDb / 40.0);
            nb0 = 1.0 + alpha * A;
            nb1 = -2.0 * cosW;
            nb2 = 1.0 - alpha * A;
            na0 = 1.0 + alpha / A;
            na1 = -2.0 * cosW;
            na2 = 1.0 - alpha / A;
            break;
        }
    }

    if (! (std::isfinite (na0) && na0 != 0.0))
    {
        setPassThrough();
        return true;
    }

    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
    if (! (std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2) && std::isfinite (a1) && std::isfinite (a2)))
    {
        setPassThrough();
        return true;
    }
    // Exact comparison is enough: at 0 dB A is 1, numerator and denominator come from identical
    // expressions, and b0 is a value divided by itself.
    identity = (b0 == 1.0 && b1 == a1 && b2 == a2);
    return true;
}

void Biquad::copyDesignFrom (const Biquad& other) noexcept
{
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
    identity = other.identity;
    designed = other.designed;
    type = other.type;
    designRate = other.designRate;
    designFreq = other.designFreq;
    designQ = other.designQ;
    designGain = other.designGain;
}

void Biquad::setPassThrough() noexcept
{
    b0 = 1.0;
    b1 = b2 = a1 = a2 = 0.0;
    identity = true;
}

double Biquad::magnitudeAt (double freq) const noexcept
{
    if (! (designRate > 0.0))
        return 1.0;
    // Evaluates the transfer function on the unit circle, where a delay of one sample is a
    // rotation by -w.
    const double w = twoPi * freq / designRate;
    const std::complex<double> z1inv = std::polar (1.0, -w);
    const std::complex<double> z2inv = z1inv * z1inv;
    const auto num = b0 + b1 * z1inv + b2 * z2inv;
    const auto den = 1.0 + a1 * z1inv + a2 * z2inv;
    return std::abs (num / den);
}
