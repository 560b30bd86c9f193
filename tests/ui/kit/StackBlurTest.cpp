/*
 * Checks the in-place blur by properties of a triangle-weighted kernel, not against stored
 * pictures. A flat image must come out unchanged, a single dot must spread symmetrically and reach
 * zero just past the radius, and a shape away from the borders must keep its total alpha. Each
 * test builds its own ARGB image and reads the result back from that same image.
 */
#include <gtest/gtest.h>

#include "ui/kit/StackBlur.h"

namespace
{
using Tobrek::ui::stackBlur;

TEST (StackBlur, UniformImagesStayUniform)
{
    struct Case { int w, h, radius; juce::Colour colour; };
    const Case cases[] = {
        { 40, 30, 1, juce::Colour (0x80402010) },
        { 64, 64, 52, juce::Colour (0x7A000000) },
        { 7, 300, 254, juce::Colour (0xFFFFFFFF) },   // radius far beyond the image
        { 20, 20, 1000, juce::Colour (0x3B123456) },  // clamped to 254
    };

    for (const auto& c : cases)
    {
        juce::Image img (juce::Image::ARGB, c.w, c.h, false);
        img.clear (img.getBounds(), c.colour);
        // Read back from the image, not taken from the colour: a translucent colour is stored
        // premultiplied, so it can come back slightly rounded before any blur.
        const auto before = img.getPixelAt (0, 0).getARGB();
        stackBlur (img, c.radius);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (img.getPixelAt (x, y).getARGB(), before) << c.radius << " at " << x << "," << y;
    }
}

TEST (StackBlur, SpreadsADotSymmetricallyWithTheTriangleKernelInAllChannels)
{
    const int r = 3, size = 21, centre = 10;
    juce::Image img (juce::Image::ARGB, size, size, true);
    img.setPixelAt (centre, centre, juce::Colour (0xFFFFFFFF));
    stackBlur (img, r);

    const juce::Image::BitmapData data (img, juce::Image::BitmapData::readOnly);
    auto alphaAt = [&] (int x, int y) { return (int) data.getPixelPointer (x, y)[juce::PixelARGB::indexA]; };

    // 255 * (r + 1 - |dx|) * (r + 1 - |dy|) / (r + 1)^4, rounded per pass.
    EXPECT_EQ (alphaAt (centre, centre), 16); // 255 * 4 / 16 -> 64 after one pass, 64 * 4 / 16 after both
    // The weight r + 1 - |d| reaches 0 at d = 4, so column 14 gets nothing from the dot in column
    // 10.
    EXPECT_EQ (alphaAt (centre + r + 1, centre), 0);
    EXPECT_EQ (alphaAt (centre, centre - r - 1), 0);
    for (int d = 1; d <= r; ++d)
    {
        EXPECT_EQ (alphaAt (centre - d, centre), alphaAt (centre + d, centre));
        EXPECT_EQ (alphaAt (centre, centre - d), alphaAt (centre, centre + d));
        EXPECT_LE (alphaAt (centre + d, centre), alphaAt (centre + d - 1, centre));
    }

    // Colour channels blur exactly like alpha, so premultiplied pixels stay valid.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // These are the raw premultiplied bytes, which are equal in all channels for a white
            // dot.
            const auto* p = data.getPixelPointer (x, y);
            EXPECT_EQ (p[juce::PixelARGB::indexR], p[juce::PixelARGB::indexA]);
            EXPECT_EQ (p[juce::PixelARGB::indexB], p[juce::PixelARGB::indexA]);
        }
}

TEST (StackBlur, PreservesTheTotalOfAnEdgeFreeShape)
{
    juce::Image img (juce::Image::ARGB, 80, 60, true);
    // The shape covers columns 30 to 49 and rows 20 to 39. Radius 8 widens that to 22 to 57 and 12
    // to 47, still inside 80 x 60, so no alpha is lost at the borders.
    img.clear ({ 30, 20, 20, 20 }, juce::Colour (0xC0000000));
    auto totalAlpha = [] (const juce::Image& i) {
        long sum = 0;
        for (int y = 0; y < i.getHeight(); ++y)
            for (int x = 0; x < i.getWidth(); ++x)
                sum += i.getPixelAt (x, y).getAlpha();
        return sum;
    };
    const long before = totalAlpha (img);
    stackBlur (img, 8);
    EXPECT_NEAR ((double) totalAlpha (img), (double) before, before * 0.01);
    EXPECT_LT (img.getPixelAt (40, 30).getAlpha(), 0xC0 + 1);
    EXPECT_GT (img.getPixelAt (26, 30).getAlpha(), 0);
}
} // namespace
