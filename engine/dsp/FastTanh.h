#pragma once

#include "engine/dsp/Float4.h"

#include <cstdint>

// The steps inlined into the loops that use them, so several groups overlap.
#if defined(__GNUC__)
 #define FASTTANH_INLINE __attribute__ ((always_inline)) inline
#else
 #define FASTTANH_INLINE inline
#endif

// Hyperbolic tangent of four floats at once, for the clip curves' per-sample
// knees. It computes the classic single-precision method of Sun's fdlibm (from
// which the GNU C library's tanhf descends) step for step in the same
// single-precision operations, but for four values side by side and without
// branches on the values: so on such a C library its results equal
// std::tanh's bit for bit, and elsewhere they stay within about two units in
// the last place of the true value. tanh (x) is 1 - 2 / (t + 2) with
// t = e^(2|x|) - 1 from |x| = 1 on, and -t / (t + 2) with t = e^(-2|x|) - 1
// below; e^y - 1 reduces y by a whole number k of ln 2 (ln 2 in two parts, the
// first exact in k * part) and takes the rest from a rational form with a
// degree-5 polynomial, reassembled in the way that keeps each range of k exact.
//
// Exactly 0 at 0 and odd (it works on |x| and puts the sign back); exactly
// +-1 from |x| = 10 on (the true value rounds to 1 from 9.01 on) and for
// +-infinity; NaN for NaN. A result never depends on where the value sits in
// an array: the shortcuts process() takes for groups of four that lie wholly
// on one side of |x| = 1 compute those lanes with the same operations.
class FastTanh
{
public:
    FASTTANH_INLINE static Float4 evaluate (Float4 x) noexcept
    {
        const Float4 a = abs (x);
        const Float4::Mask large = a >= Float4::broadcast (1.0f);
        const Reduced e = reduce (a, large);
        const Float4 t = select (large, above (e), below (e));
        const Float4 two = Float4::broadcast (2.0f);
        const Float4 q = select (large, two, Float4::broadcast (0.0f) - t) / (t + two);
        return finish (select (large, Float4::broadcast (1.0f) - q, q), a, x);
    }

    // evaluate() for groups whose lanes all have |x| >= 1, and all |x| < 1.
    FASTTANH_INLINE static Float4 evaluateLarge (Float4 x) noexcept
    {
        const Float4 a = abs (x);
        const Float4 t = above (reduce (a, a >= Float4::broadcast (1.0f)));
        const Float4 two = Float4::broadcast (2.0f);
        return finish (Float4::broadcast (1.0f) - two / (t + two), a, x);
    }
    FASTTANH_INLINE static Float4 evaluateSmall (Float4 x) noexcept
    {
        const Float4 a = abs (x);
        const Float4 t = below (reduce (a, a >= Float4::broadcast (1.0f)));
        return withSignOf ((Float4::broadcast (0.0f) - t) / (t + Float4::broadcast (2.0f)), x);
    }

    static float evaluate (float x) noexcept { return evaluate (Float4::broadcast (x)).lane (0); }

    // out[i] = tanh (in[i]) for count values; in and out may be the same array.
    static void process (const float* in, float* out, int count) noexcept;

    // From here on tanh is 1 in single precision.
    static constexpr float saturation = 10.0f;

private:
    // e^x - 1 with x = 2a where `large` (1 <= a) and x = -2a elsewhere, up to
    // the reassembly: x = k ln2 + r + c, e^r - 1 = r - (r e - hxs).
    struct Reduced
    {
        Float4 k, r, c, hxs, e;
    };

    FASTTANH_INLINE static Reduced reduce (Float4 a, Float4::Mask large) noexcept
    {
        const Float4 half = Float4::broadcast (0.5f);
        const Float4 ax = a + a;
        const Float4 x = negatedWhere (~large, ax);

        // k = 0 up to ln2 / 2 and beyond that |x| / ln2 rounded half away
        // from zero (a truncation of |x| / ln2 + 1/2), which gives the method's
        // +-1 below 1.5 ln2 as well.
        const Float4::Mask reduceIt = ax > Float4::broadcastBits (0x3eb17218u);
        const Float4 kMagnitude = keptWhere (reduceIt, truncated (ax * Float4::broadcastBits (0x3fb8aa3bu) + half));
        const Float4 k = negatedWhere (~large, kMagnitude); // -0 where k is 0: the steps below treat it as 0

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
        const Float4 r1 = Float4::broadcast (1.0f) + hxs * p;
        const Float4 t = Float4::broadcast (3.0f) - r1 * hfx;
        const Float4 e = hxs * ((r1 - t) / (Float4::broadcast (6.0f) - r * t));
        return { k, r, c, hxs, e };
    }

    // The reassembly for k in 0 down to -3 (below: a < 1) and for k >= 2
    // (above: 1 <= a < saturation); scaling by 2^k only moves the exponent there.
    FASTTANH_INLINE static Float4 below (const Reduced& x) noexcept
    {
        const Float4 zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f), half = Float4::broadcast (0.5f);
        const Float4 atZero = x.r - (x.r * x.e - x.hxs); // (below 2^-25, where e^x - 1 is x, this gives x exactly)
        const Float4 ec = (x.r * (x.e - x.c) - x.c) - x.hxs;
        const Float4 atMinusOne = half * (x.r - ec) - half;
        const Float4 atNegative = (one - (ec - x.r)) * pow2 (x.k) - one;
        return select (x.k == zero, atZero, select (x.k == zero - one, atMinusOne, atNegative));
    }
    FASTTANH_INLINE static Float4 above (const Reduced& x) noexcept
    {
        const Float4 one = Float4::broadcast (1.0f);
        const Float4 ec = (x.r * (x.e - x.c) - x.c) - x.hxs;
        const Float4 scale = pow2 (x.k), inverseScale = scale.reciprocalOfPow2();
        const Float4 below23 = ((one - inverseScale) - (ec - x.r)) * scale;
        const Float4 from23 = ((x.r - (ec + inverseScale)) + one) * scale;
        return select (x.k < Float4::broadcast (23.0f), below23, from23);
    }

    // From 10 on (and for infinity) 1, then the sign back. Tiny |x| needs no
    // case of its own: the steps give x itself there. NaN fails every
    // comparison and stays NaN through the arithmetic.
    FASTTANH_INLINE static Float4 finish (Float4 magnitude, Float4 a, Float4 x) noexcept
    {
        return withSignOf (select (a >= Float4::broadcast (saturation), Float4::broadcast (1.0f), magnitude), x);
    }
};
