#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/Double2.h"

// The sections of a stereo pair stepped together, one channel per lane, with
// Biquad::process's operations in each lane (so the output is the same bit for
// bit). A plain value (so the compiler can hold it in registers): it copies
// both sections' coefficients and states on construction, and storeTo() hands
// the states back. The sections must not be designed, cleared or processed in
// between.
struct BiquadPair
{
    Double2 b0, b1, b2, a1, a2, z1, z2;

    BiquadPair (const Biquad& left, const Biquad& right) noexcept
    {
        const Biquad::Coefficients l = left.getCoefficients(), r = right.getCoefficients();
        b0 = Double2::set (l.b0, r.b0);
        b1 = Double2::set (l.b1, r.b1);
        b2 = Double2::set (l.b2, r.b2);
        a1 = Double2::set (l.a1, r.a1);
        a2 = Double2::set (l.a2, r.a2);
        const Biquad::State sl = left.getState(), sr = right.getState();
        z1 = Double2::set (sl.z1, sr.z1);
        z2 = Double2::set (sl.z2, sr.z2);
    }

    Double2 process (Double2 x) noexcept
    {
        const Double2 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void storeTo (Biquad& left, Biquad& right) const noexcept
    {
        left.setState ({ z1.lane (0), z2.lane (0) });
        right.setState ({ z1.lane (1), z2.lane (1) });
    }
};
