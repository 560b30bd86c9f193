#include "ui/kit/StackBlur.h"

#include <cstdint>
#include <vector>

namespace Tobrek::ui
{
namespace
{
// One line of `count` pixels, `stride` bytes apart, `channels` bytes each.
// The running sums follow the classic stack blur: `sum` is the weighted window,
// `sumIn` the rising half (incoming pixels), `sumOut` the falling half.
// The division by (r + 1)^2 is exact for a uniform line, so flat areas stay flat.
void blurLine (uint8_t* line, int count, int stride, int channels, int r, std::vector<uint8_t>& scratch)
{
    constexpr int maxChannels = 4;
    const int window = 2 * r + 1;
    const uint32_t divisor = (uint32_t) (r + 1) * (uint32_t) (r + 1);

    scratch.resize ((size_t) (window * channels));
    auto pixel = [&] (int i) { return line + (ptrdiff_t) juce::jlimit (0, count - 1, i) * stride; };

    uint32_t sum[maxChannels] {}, sumIn[maxChannels] {}, sumOut[maxChannels] {};

    // Stack slot k holds the pixel at offset k - r from the centre.
    for (int k = 0; k < window; ++k)
    {
        const uint8_t* p = pixel (k - r);
        const uint32_t weight = (uint32_t) (r + 1 - std::abs (k - r));
        for (int c = 0; c < channels; ++c)
        {
            scratch[(size_t) (k * channels + c)] = p[c];
            sum[c] += p[c] * weight;
            (k <= r ? sumOut : sumIn)[c] += p[c];
        }
    }

    int stackStart = 0; // slot of the oldest pixel (offset -r)

    for (int i = 0; i < count; ++i)
    {
        uint8_t* out = line + (ptrdiff_t) i * stride;
        for (int c = 0; c < channels; ++c)
            out[c] = (uint8_t) ((sum[c] + divisor / 2) / divisor);

        // Slide: drop the pixel at i - r, take in the pixel at i + r + 1.
        const uint8_t* incoming = pixel (i + r + 1);
        const int centreSlot = (stackStart + r + 1) % window; // pixel i + 1 moves to the centre
        for (int c = 0; c < channels; ++c)
        {
            sum[c] -= sumOut[c];
            sumOut[c] -= scratch[(size_t) (stackStart * channels + c)];
            scratch[(size_t) (stackStart * channels + c)] = incoming[c];
            sumIn[c] += incoming[c];
            sum[c] += sumIn[c];
            const uint8_t centre = scratch[(size_t) (centreSlot * channels + c)];
            sumOut[c] += centre;
            sumIn[c] -= centre;
        }
        stackStart = (stackStart + 1) % window;
    }
}
} // namespace

void stackBlur (juce::Image& image, int radius)
{
    if (! image.isValid() || radius < 1)
        return;

    const int r = juce::jmin (radius, maxStackBlurRadius);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const int channels = data.pixelStride;
    if (channels < 1 || channels > 4)
        return;

    std::vector<uint8_t> scratch;

    for (int y = 0; y < data.height; ++y)
        blurLine (data.getLinePointer (y), data.width, data.pixelStride, channels, r, scratch);

    for (int x = 0; x < data.width; ++x)
        blurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, channels, r, scratch);
}
} // namespace Tobrek::ui
