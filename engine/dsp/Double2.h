#pragma once

#include <cmath>
#include <cstring>

#if defined(__GNUC__) && defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Two doubles worked on side by side (one per channel of a stereo pair). Every
// lane does exactly what the scalar expression would do (IEEE add, subtract,
// multiply, square root), so code written with it matches its scalar form bit
// for bit. GCC
// and Clang map it to one SIMD register on any target; other compilers get two
// scalar lanes.
struct Double2
{
#if defined(__GNUC__)
    typedef double Native __attribute__ ((vector_size (16)));
#else
    struct Native
    {
        double lane[2];
    };
#endif
    Native v;

    static Double2 set (double a, double b) noexcept
    {
        const double lanes[2] = { a, b };
        Double2 r;
        std::memcpy (&r.v, lanes, sizeof (r.v));
        return r;
    }
    static Double2 broadcast (double x) noexcept { return set (x, x); }
    double lane (int i) const noexcept
    {
        double lanes[2];
        std::memcpy (lanes, &v, sizeof (lanes));
        return lanes[i];
    }

    friend Double2 operator* (Double2 a, double b) noexcept { return a * broadcast (b); }

    // The correctly rounded square root of each lane, as std::sqrt.
    friend Double2 sqrt (Double2 a) noexcept
    {
#if defined(__GNUC__) && defined(__SSE2__)
        return { _mm_sqrt_pd (a.v) };
#else
        return set (std::sqrt (a.lane (0)), std::sqrt (a.lane (1)));
#endif
    }

#if defined(__GNUC__)
    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { a.v + b.v }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { a.v - b.v }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { a.v * b.v }; }
#else
    template <typename Op>
    static Double2 lanes (Double2 a, Double2 b, Op op) noexcept
    {
        Double2 r;
        for (int i = 0; i < 2; ++i)
            r.v.lane[i] = op (a.v.lane[i], b.v.lane[i]);
        return r;
    }
    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return lanes (a, b, [] (double x, double y) { return x + y; }); }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return lanes (a, b, [] (double x, double y) { return x - y; }); }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return lanes (a, b, [] (double x, double y) { return x * y; }); }
#endif
};
