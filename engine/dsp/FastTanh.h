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
    // The steps are written once for Float4 and, on x86-64 machines with
    // AVX2, for Float8 (eight values at a time), with the same operations in
    // every lane, so both give the same results bit for bit.
    template <typename V>
    FASTTANH_INLINE static V evaluate (V x) noexcept
    {
        const V a = abs (x);
        const typename V::Mask large = a >= V::broadcast (1.0f);
        const Reduced<V> e = reduce (a, large);
        const V t = select (large, above (e), below (e));
        const V two = V::broadcast (2.0f);
        const V q = select (large, two, V::broadcast (0.0f) - t) / (t + two);
        return finish (select (large, V::broadcast (1.0f) - q, q), a, x);
    }

    // evaluate() for groups whose lanes all have |x| >= 1, and all |x| < 1.
    template <typename V>
    FASTTANH_INLINE static V evaluateLarge (V x) noexcept
    {
        const V a = abs (x);
        const V t = above (reduce (a, a >= V::broadcast (1.0f)));
        const V two = V::broadcast (2.0f);
        return finish (V::broadcast (1.0f) - two / (t + two), a, x);
    }
    template <typename V>
    FASTTANH_INLINE static V evaluateSmall (V x) noexcept
    {
        const V a = abs (x);
        const V t = below (reduce (a, a >= V::broadcast (1.0f)));
        return withSignOf ((V::broadcast (0.0f) - t) / (t + V::broadcast (2.0f)), x);
    }

    static float evaluate (float x) noexcept { return evaluate (Float4::broadcast (x)).lane (0); }

    // out[i] = tanh (in[i]) for count values; in and out may be the same array.
    // Eight values at a time where the machine has AVX2, else four.
    static void process (const float* in, float* out, int count) noexcept;
    // process() four values at a time on any machine (the reference the
    // eight-wide path is checked against).
    static void processInFours (const float* in, float* out, int count) noexcept;
    // Whether process() takes eight values at a time on this machine.
    static bool usesEightWide() noexcept;

    // From here on tanh is 1 in single precision.
    static constexpr float saturation = 10.0f;

private:
    // e^x - 1 with x = 2a where `large` (1 <= a) and x = -2a elsewhere, up to
    // the reassembly: x = k ln2 + r + c, e^r - 1 = r - (r e - hxs).
    template <typename V>
    struct Reduced
    {
        V k, r, c, hxs, e;
    };

    template <typename V>
    FASTTANH_INLINE static Reduced<V> reduce (V a, typename V::Mask large) noexcept
    {
        const V half = V::broadcast (0.5f);
        const V ax = a + a;
        const V x = negatedWhere (~large, ax);

        // k = 0 up to ln2 / 2 and beyond that |x| / ln2 rounded half away
        // from zero (a truncation of |x| / ln2 + 1/2), which gives the method's
        // +-1 below 1.5 ln2 as well.
        const typename V::Mask reduceIt = ax > V::broadcastBits (0x3eb17218u);
        const V kMagnitude = keptWhere (reduceIt, truncated (ax * V::broadcastBits (0x3fb8aa3bu) + half));
        const V k = negatedWhere (~large, kMagnitude); // -0 where k is 0: the steps below treat it as 0

        const V hi = x - k * V::broadcastBits (0x3f317180u); // exact: ln 2's high part has spare low bits
        const V lo = k * V::broadcastBits (0x3717f7d1u);
        const V r = hi - lo;
        const V c = (hi - r) - lo;

        const V hfx = half * r;
        const V hxs = r * hfx;
        V p = V::broadcastBits (0x36867e54u) + hxs * V::broadcastBits (0xb457edbbu);
        p = V::broadcastBits (0xb8a670cdu) + hxs * p;
        p = V::broadcastBits (0x3ad00d01u) + hxs * p;
        p = V::broadcastBits (0xbd088889u) + hxs * p;
        const V r1 = V::broadcast (1.0f) + hxs * p;
        const V t = V::broadcast (3.0f) - r1 * hfx;
        const V e = hxs * ((r1 - t) / (V::broadcast (6.0f) - r * t));
        return { k, r, c, hxs, e };
    }

    // The reassembly for k in 0 down to -3 (below: a < 1) and for k >= 2
    // (above: 1 <= a < saturation); scaling by 2^k only moves the exponent there.
    template <typename V>
    FASTTANH_INLINE static V below (const Reduced<V>& x) noexcept
    {
        const V zero = V::broadcast (0.0f), one = V::broadcast (1.0f), half = V::broadcast (0.5f);
        const V atZero = x.r - (x.r * x.e - x.hxs); // (below 2^-25, where e^x - 1 is x, this gives x exactly)
        const V ec = (x.r * (x.e - x.c) - x.c) - x.hxs;
        const V atMinusOne = half * (x.r - ec) - half;
        const V atNegative = (one - (ec - x.r)) * pow2 (x.k) - one;
        return select (x.k == zero, atZero, select (x.k == zero - one, atMinusOne, atNegative));
    }
    template <typename V>
    FASTTANH_INLINE static V above (const Reduced<V>& x) noexcept
    {
        const V one = V::broadcast (1.0f);
        const V ec = (x.r * (x.e - x.c) - x.c) - x.hxs;
        const V scale = pow2 (x.k), inverseScale = scale.reciprocalOfPow2();
        const V below23 = ((one - inverseScale) - (ec - x.r)) * scale;
        const V from23 = ((x.r - (ec + inverseScale)) + one) * scale;
        return select (x.k < V::broadcast (23.0f), below23, from23);
    }

    // From 10 on (and for infinity) 1, then the sign back. Tiny |x| needs no
    // case of its own: the steps give x itself there. NaN fails every
    // comparison and stays NaN through the arithmetic.
    template <typename V>
    FASTTANH_INLINE static V finish (V magnitude, V a, V x) noexcept
    {
        return withSignOf (select (a >= V::broadcast (saturation), V::broadcast (1.0f), magnitude), x);
    }
};
