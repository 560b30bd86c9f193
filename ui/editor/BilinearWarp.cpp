/*
 * Fills the destination row by row by asking, for each pixel, which source position lands on it.
 * For each row narrow finds the span that can see the source, the rest is cleared, and the span is
 * walked with fixed-point steps. Each pixel blends its four source neighbours, read directly
 * inside the image and through fetch at its border.
 */
#include "ui/editor/BilinearWarp.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
inline uint32_t load (const uint8_t* p) noexcept
{
    // memcpy reads the pixel without any demand on alignment or type aliasing.
    uint32_t v;
    std::memcpy (&v, p, 4);
    return v;
}

// a + (b - a) * f / 256 on all four 8-bit channels at once (f in 0..256).
inline uint32_t lerp (uint32_t a, uint32_t b, uint32_t f) noexcept
{
    const uint32_t g = 256 - f;
    // Two channels share one word with 8 spare bits above each. The largest sum, 255 * 256 =
    // 65280, fits in 16 bits, so nothing carries into the neighbour. For 100 and 200 with f = 64:
    // 100 * 192 + 200 * 64 = 32000, and 32000 >> 8 = 125.
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// The source pixel at (x, y), transparent outside the image.
inline uint32_t fetch (const juce::Image::BitmapData& s, int x, int y) noexcept
{
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    return load (s.getPixelPointer (x, y));
}

// Narrows [first, last) to the x for which start + step * x lies in [lo, hi).
void narrow (double start, double step, double lo, double hi, double& first, double& last) noexcept
{
    if (step == 0.0)
    {
        // With no step the whole row shares one position: either it is inside and the span stays,
        // or the span becomes empty.
        if (start < lo || start >= hi)
            last = first;
        return;
    }
    // A negative step swaps the two ends, hence jmin and jmax below. For start -10, step 0.5 and
    // the range -2 to 101, a is 16 and b is 222, so the span becomes 16 to 223.
    const double a = (lo - start) / step, b = (hi - start) / step;
    first = juce::jmax (first, std::floor (juce::jmin (a, b)));
    last = juce::jmin (last, std::ceil (juce::jmax (a, b)) + 1.0);
}
} // namespace

void bilinearWarp (const juce::Image& src, juce::Image& dest, const juce::AffineTransform& srcToDest)
{
    jassert (src.getFormat() == juce::Image::ARGB && dest.getFormat() == juce::Image::ARGB);
    const auto inverse = srcToDest.inverted();
    const juce::Image::BitmapData s (src, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData d (dest, juce::Image::BitmapData::writeOnly);

    // Source positions relative to source pixel centres, in 16.16 fixed point.
    constexpr double one = 65536.0;
    const auto stepX = (int32_t) std::lround (inverse.mat00 * one);
    const auto stepY = (int32_t) std::lround (inverse.mat10 * one);
    // The last column and row that still have a neighbour to the right and below. For a source one
    // pixel wide lastX is -1, so the direct path is never taken.
    const int lastX = s.width - 2, lastY = s.height - 2;

    for (int y = 0; y < d.height; ++y)
    {
        // The 0.5 added picks the centre of the destination pixel, the 0.5 taken off makes whole
        // numbers mean source pixel centres. Under the identity, row 3 starts at exactly (0, 3).
        const double rowX = inverse.mat00 * 0.5 + inverse.mat01 * (y + 0.5) + inverse.mat02 - 0.5;
        const double rowY = inverse.mat10 * 0.5 + inverse.mat11 * (y + 0.5) + inverse.mat12 - 0.5;

        // Only the span of the row that can see the source (with a pixel to spare); the rest is transparent.
        double first = 0.0, last = (double) d.width;
        narrow (rowX, inverse.mat00, -2.0, (double) s.width + 1.0, first, last);
        narrow (rowY, inverse.mat10, -2.0, (double) s.height + 1.0, first, last);
        const int x0Span = juce::jlimit (0, d.width, (int) first);
        // If the row misses the source, last can end up below first. The lower limit x0Span turns
        // that into an empty span, and the two memsets then clear the whole row.
        const int x1Span = juce::jlimit (x0Span, d.width, (int) last);

        auto* line = d.getLinePointer (y);
        std::memset (line, 0, (size_t) (x0Span * d.pixelStride));
        std::memset (line + x1Span * d.pixelStride, 0, (size_t) ((d.width - x1Span) * d.pixelStride));

        // Computed afresh for each row, so the rounding of stepX and stepY adds up along one row
        // only: at most about 0.008 of a pixel after 1000 steps.
        auto sx = (int32_t) std::lround ((rowX + inverse.mat00 * x0Span) * one);
        auto sy = (int32_t) std::lround ((rowY + inverse.mat10 * x0Span) * one);
        auto* out = line + x0Span * d.pixelStride;

        for (int x = x0Span; x < x1Span; ++x, sx += stepX, sy += stepY, out += d.pixelStride)
        {
            const int x0 = sx >> 16, y0 = sy >> 16; // arithmetic shifts: floor
            // The top 8 bits of the fraction. Position 1.75 is 114688, giving x0 = 1 and fx = 192;
            // position -0.25 is -16384, giving x0 = -1 and fx = 192, three quarters of the weight
            // on column 0.
            const auto fx = (uint32_t) ((sx >> 8) & 255), fy = (uint32_t) ((sy >> 8) & 255);
            uint32_t p = 0;

            if (x0 >= 0 && y0 >= 0 && x0 <= lastX && y0 <= lastY)
            {
                const auto* row = s.getPixelPointer (x0, y0);
                const auto* next = row + s.lineStride;
                p = lerp (lerp (load (row), load (row + s.pixelStride), fx),
                          lerp (load (next), load (next + s.pixelStride), fx), fy);
            }
            else if (x0 >= -1 && y0 >= -1 && x0 < s.width && y0 < s.height)
            {
                // At the border the missing neighbours count as transparent, so the image's edge
                // fades out instead of ending in a hard step.
                p = lerp (lerp (fetch (s, x0, y0), fetch (s, x0 + 1, y0), fx),
                          lerp (fetch (s, x0, y0 + 1), fetch (s, x0 + 1, y0 + 1), fx), fy);
            }
            std::memcpy (out, &p, 4);
        }
    }
}
