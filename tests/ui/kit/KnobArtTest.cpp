// The knob pictures keep the promise the look-and-feel relies on (KnobArt.h),
// and a mark fades out as it nears the value band, before it touches it.
#include <gtest/gtest.h>

#include "ui/kit/KnobArt.h"
#include "ui/kit/KnobMarkFade.h"
#include "ui/kit/TobKorvelLookAndFeel.h"

#include <cmath>

namespace
{
int largestChannelDifference (juce::Colour p, juce::Colour q)
{
    return std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
}

// Whether picture pixel (x, y) of a picture s wide lies on the mark standing at rest.
bool onMark (const KnobArt::Mark& m, int x, int y, int s)
{
    const float margin = KnobMarkFade::markMargin * (float) s;
    const float dx = (float) x + 0.5f - (float) s * 0.5f, up = (float) s * 0.5f - ((float) y + 0.5f);
    return std::abs (dx) <= m.halfWidth * (float) s + margin && up >= m.inner * (float) s - margin
           && up <= m.outer * (float) s + margin;
}

TEST (KnobArt, EachKnobPictureIsPointSymmetricButForItsMarksAndOpaqueUnderThem)
{
    const auto images = TobKorvelLookAndFeel::loadEmbeddedImages();
    struct Case
    {
        const char* type;
        bool indexMarkShows; // the spare orange knob's is dark on the dark skirt
    };
    for (const auto [type, indexMarkShows] : { Case { "red", true }, Case { "white", true }, Case { "black", true },
                                               Case { "orange", false } })
    {
        ASSERT_EQ (images.count (type), 1u) << type;
        const auto& art = images.at (type);
        const int s = art.getWidth();
        ASSERT_EQ (art.getHeight(), s) << type;

        int strays = 0, pointer = 0, index = 0, holes = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
            {
                const auto p = art.getPixelAt (x, y);
                const float r = std::hypot ((float) x + 0.5f - (float) s * 0.5f, (float) y + 0.5f - (float) s * 0.5f);
                holes += r <= KnobArt::marksRadius * (float) s && p.getAlpha() < 255 ? 1 : 0;
                if (y >= s / 2 || largestChannelDifference (p, art.getPixelAt (s - 1 - x, s - 1 - y)) <= 12)
                    continue;
                if (onMark (KnobArt::pointer, x, y, s))
                    ++pointer;
                else if (onMark (KnobArt::indexMark, x, y, s))
                    ++index;
                else
                    ++strays;
            }
        EXPECT_EQ (strays, 0) << type << ": differs from its half turn off the marks";
        EXPECT_EQ (holes, 0) << type << ": not opaque out to the marks";
        // The marks are there, about as large as drawn.
        const auto area = [s] (const KnobArt::Mark& m) { return 2.0f * m.halfWidth * (m.outer - m.inner) * (float) (s * s); };
        EXPECT_GT (pointer, area (KnobArt::pointer) * 0.8f) << type;
        if (indexMarkShows)
        {
            EXPECT_GT (index, area (KnobArt::indexMark) * 0.8f) << type;
        }
    }
}

TEST (KnobArt, ThePlainCapIsThePictureWithoutItsMarks)
{
    const auto images = TobKorvelLookAndFeel::loadEmbeddedImages();
    for (const char* type : { "red", "white", "black" })
    {
        const auto& art = images.at (type);
        const auto plain = TobKorvelLookAndFeel::makePlainCap (art);
        const int s = art.getWidth();
        int marksLeft = 0, changedOffTheMarks = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
            {
                const bool mark = onMark (KnobArt::pointer, x, y, s) || onMark (KnobArt::indexMark, x, y, s);
                const int d = largestChannelDifference (plain.getPixelAt (x, y), art.getPixelAt (x, y));
                changedOffTheMarks += ! mark && d > 12 ? 1 : 0;
                marksLeft += largestChannelDifference (plain.getPixelAt (x, y), plain.getPixelAt (s - 1 - x, s - 1 - y)) > 12;
            }
        EXPECT_EQ (marksLeft, 0) << type;
        EXPECT_EQ (changedOffTheMarks, 0) << type;
    }
}

// A picture 100 units wide centred on (0, 0): the pointer's bar, margin
// included, spans 20.7 .. 32.8 from the centre and 2.5 to either side.
TEST (KnobMarkFade, AMarkFadesOverTheLastUnitsBeforeTheBandAndIsGoneWhereItWouldTouch)
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
    struct Case
    {
        float angle, bandTop, bandBottom, expected;
    };
    const Case cases[] = {
        { 0.0f, -10.0f, 10.0f, 1.0f },           // upright, far from the band
        { 0.0f, -19.2f, 19.2f, 0.5f },           // 1.5 units off: half way out
        { 0.0f, -20.7f, 20.7f, 0.0f },           // touching
        { 0.0f, -25.0f, 25.0f, 0.0f },           // across it
        { 2.0f * halfPi, -10.0f, 10.0f, 1.0f },  // pointing down, the same
        { 2.0f * halfPi, -19.2f, 19.2f, 0.5f },
        { halfPi, -10.0f, 10.0f, 0.0f },         // across a band through the centre
        { -halfPi, -1.0f, 1.0f, 0.0f },
        { halfPi, 4.0f, 20.0f, 0.5f },           // lying level, 1.5 units above a band below the centre
        { -halfPi, 5.5f, 20.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const juce::Rectangle<float> band (-60.0f, c.bandTop, 120.0f, c.bandBottom - c.bandTop);
        EXPECT_NEAR (KnobMarkFade::visibility (KnobArt::pointer, {}, 100.0f, c.angle, band), c.expected, 1e-3f)
            << "angle " << c.angle << ", band " << c.bandTop << " .. " << c.bandBottom;
    }
}
} // namespace
