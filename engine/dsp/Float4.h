#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Four floats worked on side by side. Every lane does exactly what the scalar
// expression would do (IEEE add, subtract, multiply, divide; min, max and abs as
// std::min, std::max and std::fabs define them), so code written with it
// matches its scalar form bit for bit. GCC and Clang map it to one SIMD
// register on any target; other compilers get four scalar lanes.
struct Float4
{
#if defined(__GNUC__)
    typedef float Native __attribute__ ((vector_size (16)));
    typedef int32_t Bits __attribute__ ((vector_size (16)));
#else
    struct Native
    {
        float lane[4];
    };
    struct Bits
    {
        int32_t lane[4];
    };
#endif
    Native v;

    // Lane-wise comparison results: all bits set where true.
    struct Mask
    {
        Bits m;
#if defined(__GNUC__)
        friend Mask operator& (Mask a, Mask b) noexcept { return { a.m & b.m }; }
        friend Mask operator| (Mask a, Mask b) noexcept { return { a.m | b.m }; }
        Mask operator~() const noexcept { return { ~m }; }
        bool any() const noexcept { return (m[0] | m[1] | m[2] | m[3]) != 0; }
        bool all() const noexcept { return (m[0] & m[1] & m[2] & m[3]) != 0; }
#else
        friend Mask operator& (Mask a, Mask b) noexcept
        {
            Mask r;
            for (int i = 0; i < 4; ++i)
                r.m.lane[i] = a.m.lane[i] & b.m.lane[i];
            return r;
        }
        friend Mask operator| (Mask a, Mask b) noexcept
        {
            Mask r;
            for (int i = 0; i < 4; ++i)
                r.m.lane[i] = a.m.lane[i] | b.m.lane[i];
            return r;
        }
        Mask operator~() const noexcept
        {
            Mask r;
            for (int i = 0; i < 4; ++i)
                r.m.lane[i] = ~m.lane[i];
            return r;
        }
        bool any() const noexcept { return (m.lane[0] | m.lane[1] | m.lane[2] | m.lane[3]) != 0; }
        bool all() const noexcept { return (m.lane[0] & m.lane[1] & m.lane[2] & m.lane[3]) != 0; }
#endif
        static Mask none() noexcept
        {
            Mask r;
            std::memset (&r.m, 0, sizeof (r.m));
            return r;
        }
        // Lanes chosen at compile time: true where the flag is non-zero.
        static Mask lanes (bool a, bool b, bool c, bool d) noexcept
        {
            const int32_t bits[4] = { a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0 };
            Mask r;
            std::memcpy (&r.m, bits, sizeof (r.m));
            return r;
        }
    };

    static Float4 load (const float* p) noexcept
    {
        Float4 r;
        std::memcpy (&r.v, p, sizeof (r.v));
        return r;
    }
    static Float4 set (float a, float b, float c, float d) noexcept
    {
        const float lanes[4] = { a, b, c, d };
        return load (lanes);
    }
#if defined(__GNUC__)
    // Built as a vector, so a constant becomes one 16-byte constant the
    // arithmetic can read directly instead of a scalar spread at each use.
    static Float4 broadcast (float x) noexcept { return { Native { x, x, x, x } }; }
#else
    static Float4 broadcast (float x) noexcept { return set (x, x, x, x); }
#endif
    // Every lane the float with these bits.
    static Float4 broadcastBits (uint32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return broadcast (x);
    }
    void store (float* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    float lane (int i) const noexcept
    {
        float lanes[4];
        store (lanes);
        return lanes[i];
    }

#if defined(__GNUC__)
    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { a.v + b.v }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { a.v - b.v }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { a.v * b.v }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { a.v / b.v }; }
    friend Mask operator< (Float4 a, Float4 b) noexcept { return { a.v < b.v }; }
    friend Mask operator> (Float4 a, Float4 b) noexcept { return { a.v > b.v }; }
    friend Mask operator!= (Float4 a, Float4 b) noexcept { return { a.v != b.v }; }
    friend Mask operator== (Float4 a, Float4 b) noexcept { return { a.v == b.v }; }
    friend Mask operator<= (Float4 a, Float4 b) noexcept { return { a.v <= b.v }; }
    friend Mask operator>= (Float4 a, Float4 b) noexcept { return { a.v >= b.v }; }
    // mask ? a : b, lane by lane.
    friend Float4 select (Mask mask, Float4 a, Float4 b) noexcept
    {
        Bits x, y;
        std::memcpy (&x, &a.v, sizeof (x));
        std::memcpy (&y, &b.v, sizeof (y));
        const Bits bits = (mask.m & x) | (~mask.m & y);
        Float4 r;
        std::memcpy (&r.v, &bits, sizeof (bits));
        return r;
    }
    friend Float4 abs (Float4 a) noexcept
    {
        Bits bits;
        std::memcpy (&bits, &a.v, sizeof (bits));
        bits &= 0x7fffffff;
        Float4 r;
        std::memcpy (&r.v, &bits, sizeof (bits));
        return r;
    }
#else
    template <typename Op>
    static Float4 lanes (Float4 a, Float4 b, Op op) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v.lane[i] = op (a.v.lane[i], b.v.lane[i]);
        return r;
    }
    template <typename Op>
    static Mask compare (Float4 a, Float4 b, Op op) noexcept
    {
        Mask r;
        for (int i = 0; i < 4; ++i)
            r.m.lane[i] = op (a.v.lane[i], b.v.lane[i]) ? -1 : 0;
        return r;
    }
    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x / y; }); }
    friend Mask operator< (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x < y; }); }
    friend Mask operator> (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x > y; }); }
    friend Mask operator!= (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x != y; }); }
    friend Mask operator== (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x == y; }); }
    friend Mask operator<= (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x <= y; }); }
    friend Mask operator>= (Float4 a, Float4 b) noexcept { return compare (a, b, [] (float x, float y) { return x >= y; }); }
    friend Float4 select (Mask mask, Float4 a, Float4 b) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v.lane[i] = mask.m.lane[i] != 0 ? a.v.lane[i] : b.v.lane[i];
        return r;
    }
    friend Float4 abs (Float4 a) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v.lane[i] = std::fabs (a.v.lane[i]);
        return r;
    }
#endif

    // std::min (a, b) and std::max (a, b), lane by lane.
    friend Float4 min (Float4 a, Float4 b) noexcept { return select (b < a, b, a); }
    friend Float4 max (Float4 a, Float4 b) noexcept { return select (a < b, b, a); }
    // The largest lane, for lanes known to hold no NaN.
    float maxLane() const noexcept
    {
        float l[4];
        store (l);
        return std::max (std::max (l[0], l[1]), std::max (l[2], l[3]));
    }

    Float4& operator+= (Float4 b) noexcept { return *this = *this + b; }

    // A float on either side stands for four lanes of it.
    friend Float4 operator+ (Float4 a, float b) noexcept { return a + broadcast (b); }
    friend Float4 operator+ (float a, Float4 b) noexcept { return broadcast (a) + b; }
    friend Float4 operator- (Float4 a, float b) noexcept { return a - broadcast (b); }
    friend Float4 operator- (float a, Float4 b) noexcept { return broadcast (a) - b; }
    friend Float4 operator* (Float4 a, float b) noexcept { return a * broadcast (b); }
    friend Float4 operator* (float a, Float4 b) noexcept { return broadcast (a) * b; }
    friend Float4 operator/ (Float4 a, float b) noexcept { return a / broadcast (b); }
    friend Float4 operator/ (float a, Float4 b) noexcept { return broadcast (a) / b; }
    friend Mask operator< (Float4 a, float b) noexcept { return a < broadcast (b); }
    friend Mask operator> (Float4 a, float b) noexcept { return a > broadcast (b); }
    friend Mask operator>= (Float4 a, float b) noexcept { return a >= broadcast (b); }
    friend Mask operator< (float a, Float4 b) noexcept { return broadcast (a) < b; }
    friend Mask operator> (float a, Float4 b) noexcept { return broadcast (a) > b; }

    // The lanes' bits, each through op (uint32_t to uint32_t); and two
    // vectors' bits, lane by lane, through op (two uint32_t to one).
    template <typename Op>
    Float4 mapBits (Op op) const noexcept
    {
        uint32_t b[4];
        std::memcpy (b, &v, sizeof (b));
        for (int i = 0; i < 4; ++i)
            b[i] = op (b[i]);
        Float4 r;
        std::memcpy (&r.v, b, sizeof (b));
        return r;
    }
    template <typename Op>
    static Float4 zipBits (Float4 x, const void* otherBits, Op op) noexcept
    {
        uint32_t a[4], b[4];
        std::memcpy (a, &x.v, sizeof (a));
        std::memcpy (b, otherBits, sizeof (b));
        for (int i = 0; i < 4; ++i)
            a[i] = op (a[i], b[i]);
        Float4 r;
        std::memcpy (&r.v, a, sizeof (a));
        return r;
    }

    // The magnitude (sign bit clear) with the sign bit of `sign`, lane by lane,
    // as std::copysign (magnitude, sign) for a magnitude without a sign.
    friend Float4 withSignOf (Float4 magnitude, Float4 sign) noexcept
    {
        return zipBits (magnitude, &sign.v, [] (uint32_t m, uint32_t s) { return m | (s & 0x80000000u); });
    }
    // value with its sign flipped where the mask is set.
    friend Float4 negatedWhere (Mask mask, Float4 value) noexcept
    {
        return zipBits (value, &mask.m, [] (uint32_t x, uint32_t m) { return x ^ (m & 0x80000000u); });
    }
    // value where the mask is set, +0 elsewhere.
    friend Float4 keptWhere (Mask mask, Float4 value) noexcept
    {
        return zipBits (value, &mask.m, [] (uint32_t x, uint32_t m) { return x & m; });
    }

    // 2^n for lanes holding whole numbers n in -126..127 (others give
    // meaningless lanes). Exact: adding 1.5 * 2^23 places n in the low
    // mantissa bits, from which the exponent field is built.
    friend Float4 pow2 (Float4 n) noexcept
    {
        return (n + broadcast (12582912.0f)).mapBits ([] (uint32_t b) { return (b - 0x4b400000u + 127u) << 23; });
    }
    // 1 / x for lanes holding powers of two 2^n with n in -126..127, exactly.
    Float4 reciprocalOfPow2() const noexcept
    {
        return mapBits ([] (uint32_t b) { return (254u << 23) - b; });
    }

    // x rounded towards zero to a whole number, as a cast to int and back
    // would (lanes within the int range).
    friend Float4 truncated (Float4 x) noexcept
    {
#if defined(__GNUC__)
        return { __builtin_convertvector (__builtin_convertvector (x.v, Bits), Native) };
#else
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v.lane[i] = (float) (int32_t) x.v.lane[i];
        return r;
#endif
    }
};
