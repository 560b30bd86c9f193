#pragma once

#include "engine/dsp/Float4.h"

#include <cstdint>

// Hyperbolic tangent of four floats at once, for the clip curves' per-sample
// knees. It computes the classic single-precision method of Sun's fdlibm (from
// which the GNU C library's tanhf descends) step for step in the same
// single-precision operations, but for four values side by side and without
// branches: so on such a C library its results equal std::tanh's bit for bit,
// and elsewhere they stay within about two units in the last place of the true
// value. tanh (x) is 1 - 2 / (e^(2|x|) - 1 + 2) from |x| = 1 on, and
// -t / (t + 2) with t = e^(-2|x|) - 1 below; e^y - 1 reduces y by a whole
// number k of ln 2 (in two parts, the first exact in k * part) and takes the
// rest from a rational form with a degree-5 polynomial.
//
// Exactly 0 at 0 and odd (it works on |x| and puts the sign back); exactly
// +-1 from |x| = 10 on (the true value rounds to 1 from 9.01 on) and for
// +-infinity; NaN for NaN. Every value takes the same four-lane path, so a
// result never depends on where the value sits in an array.
class FastTanh
{
public:
    static Float4 evaluate (Float4 x) noexcept
    {
        const Float4 zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f), two = Float4::broadcast (2.0f);
        const Float4 a = abs (x);
        const Float4::Mask large = a >= one;
        const Float4 t = expm1OfTwice (a, large);
        const Float4 q = select (large, two, zero - t) / (t + two);
        Float4 r = select (large, one - q, q);

        // From 10 on (and for infinity) 1. Tiny |x| needs no case of its own:
        // the steps above give x itself there. NaN fails every comparison and
        // stays NaN through the arithmetic.
        r = select (a >= Float4::broadcast (saturation), one, r);
        return withSignOf (r, x);
    }

    static float evaluate (float x) noexcept { return evaluate (Float4::broadcast (x)).lane (0); }

    // out[i] = tanh (in[i]) for count values; in and out may be the same array.
    static void process (const float* in, float* out, int count) noexcept
    {
        int i = 0;
        // Two groups at a time: each group is one long chain of dependent
        // steps, and two side by side keep the processor busy.
        for (; i + 8 <= count; i += 8)
        {
            const Float4 a = evaluate (Float4::load (in + i));
            const Float4 b = evaluate (Float4::load (in + i + 4));
            a.store (out + i);
            b.store (out + i + 4);
        }
        for (; i + 4 <= count; i += 4)
            evaluate (Float4::load (in + i)).store (out + i);
        const int rest = count - i;
        if (rest > 0)
        {
            float lanes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int k = 0; k < rest; ++k)
                lanes[k] = in[i + k];
            evaluate (Float4::load (lanes)).store (lanes);
            for (int k = 0; k < rest; ++k)
                out[i + k] = lanes[k];
        }
    }

    // From here on tanh is 1 in single precision.
    static constexpr float saturation = 10.0f;

private:
    // e^(2a) - 1 where `large` (1 <= a), e^(-2a) - 1 elsewhere (a < 1), for a
    // below the saturation; NaN gives NaN.
    static Float4 expm1OfTwice (Float4 a, Float4::Mask large) noexcept
    {
        const Float4 zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f), half = Float4::broadcast (0.5f);
        const Float4 ax = a + a;
        const Float4 x = select (large, ax, zero - ax);

        // k = 0 up to ln2 / 2, +-1 up to 1.5 ln2, beyond that |x| / ln2 rounded
        // half away from zero (a truncation of |x| / ln2 + 1/2).
        const Float4::Mask reduce = ax > Float4::broadcastBits (0x3eb17218u);
        const Float4::Mask oneStep = ax < Float4::broadcastBits (0x3f851592u);
        const Float4 kFar = truncated (ax * Float4::broadcastBits (0x3fb8aa3bu) + half);
        const Float4 kMagnitude = select (reduce, select (oneStep, one, kFar), zero);
        const Float4 k = select (large, kMagnitude, zero - kMagnitude);

        const Float4 hi = x - k * Float4::broadcastBits (0x3f317180u); // exact: ln 2's high part has spare low bits
        const Float4 lo = k * Float4::broadcastBits (0x3717f7d1u);
        const Float4 r = hi - lo;
        const Float4 c = (hi - r) - lo;

        const Float4 hfx = half * r;
        const Float4 hxs = r * hfx;
        Float4 p = Float4::broadcastBits (0x36867e54u) + hxs * Float4::broadcastBits (0xb457edbbu);
        p = Float4::broadcastBits (0xb8a670cdu) + hxs * p;
        p = Float4::broadcastBits (0x3ad00d01u) + hxs * p;
        p = Float4::broadcastBits (0xbd088889u) + hxs * p;
        const Float4 r1 = one + hxs * p;
        const Float4 t = Float4::broadcast (3.0f) - r1 * hfx;
        const Float4 e = hxs * ((r1 - t) / (Float4::broadcast (6.0f) - r * t));

        // Reassembly for each range of k (for tanh: k in 3..29 where large,
        // 0 down to -3 elsewhere); scaling by 2^k only moves the exponent here.
        const Float4 atZero = r - (r * e - hxs);
        const Float4 ec = (r * (e - c) - c) - hxs;
        const Float4 atMinusOne = half * (r - ec) - half;
        const Float4 scale = pow2 (k), inverseScale = pow2 (zero - k);
        const Float4 d = ec - r;
        const Float4 atNegative = (one - d) * scale - one;                  // k <= -2
        const Float4 atPositive = ((one - inverseScale) - d) * scale;       // 2 <= k < 23
        const Float4 atHigh = ((r - (ec + inverseScale)) + one) * scale;     // 23 <= k

        const Float4 below = select (k == zero, atZero, select (k == zero - one, atMinusOne, atNegative));
        const Float4 above = select (k < Float4::broadcast (23.0f), atPositive, atHigh);
        // (Below 2^-25, where e^x - 1 is x, the k = 0 form gives x exactly.)
        return select (large, above, below);
    }
};
