/*
 * Arithmetic runs on the compiler's 32-byte float vector, while signs, masks and exponents are
 * handled through integer copies of the same bits. Comparisons yield a Mask whose lanes are all
 * ones or all zeros, and select, negatedWhere and keptWhere apply it as a bit pattern, so a choice
 * per lane needs no branch but both alternatives are computed first.
 */
#pragma once

// Eight floats worked on side by side, for x86-64 builds with GCC or Clang
// only, and only inside functions compiled for AVX2 (see FastTanh.cpp): the
// same lane-by-lane operations as Float4 (IEEE add, subtract, multiply,
// divide; abs, compare, select on the bits), so code written for both gives
// equal lanes bit for bit. Everything is inlined into its AVX2 caller, so no
// eight-float value ever crosses a function boundary.
#if defined(__GNUC__) && defined(__x86_64__)
 #define BRASHIVORE_HAS_FLOAT8 1

 #include <cstdint>
 #include <cstring>

 #define FLOAT8_INLINE __attribute__ ((always_inline)) inline

struct Float8
{
    typedef float Native __attribute__ ((vector_size (32)));
    typedef int32_t Bits __attribute__ ((vector_size (32)));
    typedef uint32_t UBits __attribute__ ((vector_size (32)));
    Native v;

    struct Mask
    {
        Bits m;
        FLOAT8_INLINE friend Mask operator& (Mask a, Mask b) noexcept { return { a.m & b.m }; }
        FLOAT8_INLINE friend Mask operator| (Mask a, Mask b) noexcept { return { a.m | b.m }; }
        FLOAT8_INLINE Mask operator~() const noexcept { return { ~m }; }
        FLOAT8_INLINE bool all() const noexcept
        {
            // A true lane is -1 and a false lane 0, so the AND of the eight is nonzero only when
            // no lane is false.
            return (m[0] & m[1] & m[2] & m[3] & m[4] & m[5] & m[6] & m[7]) != 0;
        }
    };

    FLOAT8_INLINE static Float8 load (const float* p) noexcept
    {
        Float8 r;
        // memcpy takes an address of any alignment; p only has to have eight readable floats.
        std::memcpy (&r.v, p, sizeof (r.v));
        return r;
    }
    FLOAT8_INLINE void store (float* p) const noexcept { std::memcpy (p, &v, sizeof (v)); }
    FLOAT8_INLINE static Float8 broadcast (float x) noexcept { return { Native { x, x, x, x, x, x, x, x } }; }
    FLOAT8_INLINE static Float8 broadcastBits (uint32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return broadcast (x);
    }

    FLOAT8_INLINE friend Float8 operator+ (Float8 a, Float8 b) noexcept { return { a.v + b.v }; }
    FLOAT8_INLINE friend Float8 operator- (Float8 a, Float8 b) noexcept { return { a.v - b.v }; }
    FLOAT8_INLINE friend Float8 operator* (Float8 a, Float8 b) noexcept { return { a.v * b.v }; }
    FLOAT8_INLINE friend Float8 operator/ (Float8 a, Float8 b) noexcept { return { a.v / b.v }; }
    // A NaN operand makes a comparison false in its lane, so ~(a < b) is true for NaN while a >= b
    // is not.
    FLOAT8_INLINE friend Mask operator< (Float8 a, Float8 b) noexcept { return { a.v < b.v }; }
    FLOAT8_INLINE friend Mask operator> (Float8 a, Float8 b) noexcept { return { a.v > b.v }; }
    FLOAT8_INLINE friend Mask operator== (Float8 a, Float8 b) noexcept { return { a.v == b.v }; }
    FLOAT8_INLINE friend Mask operator>= (Float8 a, Float8 b) noexcept { return { a.v >= b.v }; }

    FLOAT8_INLINE Bits bits() const noexcept
    {
        Bits b;
        std::memcpy (&b, &v, sizeof (b));
        return b;
    }
    FLOAT8_INLINE static Float8 fromBits (Bits b) noexcept
    {
        Float8 r;
        std::memcpy (&r.v, &b, sizeof (b));
        return r;
    }

    FLOAT8_INLINE friend Float8 select (Mask mask, Float8 a, Float8 b) noexcept
    {
        return fromBits ((mask.m & a.bits()) | (~mask.m & b.bits()));
    }
    FLOAT8_INLINE friend Float8 abs (Float8 a) noexcept { return fromBits (a.bits() & 0x7fffffff); }
    // The sign is ORed in, so magnitude must arrive with its sign bit clear: a negative one stays
    // negative whatever sign holds.
    FLOAT8_INLINE friend Float8 withSignOf (Float8 magnitude, Float8 sign) noexcept
    {
        return fromBits (magnitude.bits() | (sign.bits() & (int32_t) 0x80000000u));
    }
    FLOAT8_INLINE friend Float8 negatedWhere (Mask mask, Float8 value) noexcept
    {
        return fromBits (value.bits() ^ (mask.m & (int32_t) 0x80000000u));
    }
    // Lanes outside the mask become +0.0.
    FLOAT8_INLINE friend Float8 keptWhere (Mask mask, Float8 value) noexcept { return fromBits (value.bits() & mask.m); }
    // As Float4's: 2^n for whole n in -126..127, and 1 / 2^n exactly.
    FLOAT8_INLINE friend Float8 pow2 (Float8 n) noexcept
    {
        UBits b;
        // The constant is 1.5 * 2^23, where neighbouring floats are 1 apart, so a whole n lands in
        // the lowest mantissa bits. For n = 3 the sum's bits are 0x4b400003; subtracting the base
        // and adding the bias gives 130, which shifted into the exponent field reads as 8.0.
        const Float8 shifted = n + broadcast (12582912.0f);
        std::memcpy (&b, &shifted.v, sizeof (b));
        b = (b - 0x4b400000u + 127u) << 23;
        Float8 r;
        std::memcpy (&r.v, &b, sizeof (b));
        return r;
    }
    FLOAT8_INLINE Float8 reciprocalOfPow2() const noexcept
    {
        UBits b;
        std::memcpy (&b, &v, sizeof (b));
        // Works only on a power of two, whose mantissa is zero: 8.0 has exponent field 130, and
        // 254 - 130 = 124 reads as 0.125.
        b = (254u << 23) - b;
        Float8 r;
        std::memcpy (&r.v, &b, sizeof (b));
        return r;
    }
    FLOAT8_INLINE friend Float8 truncated (Float8 x) noexcept
    {
        // The trip through int32_t drops the fraction towards zero, 2.7 to 2 and -2.7 to -2, so x
        // must fit an int32_t.
        return { __builtin_convertvector (__builtin_convertvector (x.v, Bits), Native) };
    }
};
#else
 // No Float8 type exists in this case, so code that uses it has to sit behind a test of this flag.
 #define BRASHIVORE_HAS_FLOAT8 0
#endif
