// ArtGen: draws the editor's embedded PNG artwork (backgrounds, knob caps, slider
// thumbs and the layout grid) with JUCE's graphics and writes it into
// resources/images. Everything is procedural, so the art can be regenerated
// whenever the editor's layout changes. Fonts come from resources/fonts, so the
// result does not depend on the fonts installed on the build machine.
//
// Usage: ArtGen [resources folder] [--preview folder]
//   default resources folder: the source tree's resources/
//   --preview writes composed previews into that folder instead of the images.

#include <juce_graphics/juce_graphics.h>

#include "engine/dsp/ClipModes.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/kit/KnobArt.h"

#include <cmath>
#include <iostream>
#include <map>
#include <vector>

namespace
{
using juce::AffineTransform;
using juce::Colour;
using juce::ColourGradient;
using juce::Font;
using juce::Graphics;
using juce::Image;
using juce::Justification;
using juce::Path;
using juce::PathStrokeType;
using juce::Point;
using juce::Rectangle;
using juce::String;

constexpr float pi = juce::MathConstants<float>::pi;

//==============================================================================
// Editor geometry in layout units, from the editor's own table (the editor is
// 752 x 480; backgrounds are drawn at 2x).
namespace layout
{
namespace geo = EditorGeometry;

// Turns an entry of the geometry table into a float rectangle, still in layout units. Scaling to
// pixels is left to the transform of the context that is drawn into, so these areas serve the
// backgrounds, the preview and the grid sheet alike.
Rectangle<float> box (geo::Box b) { return { (float) b.x, (float) b.y, (float) b.w, (float) b.h }; }

constexpr int width = geo::width;
constexpr int height = geo::height;
// Pixels per layout unit of the backgrounds: 752 x 480 units become 1504 x 960 pixels. drawPreview
// has this factor written out as 2 and draws the background picture pixel for pixel, so the two
// have to change together.
constexpr float bgScale = 2.0f;
constexpr float headerHeight = (float) geo::headerHeight;

const Rectangle<float> logoArea = box (geo::infoPanelToggle); // the info-panel toggle sits on it
const Rectangle<float> topBarButtons = box (geo::TopBar::strip);

const Rectangle<float> inputFader = box (geo::inputKnob);
const Rectangle<float> outputFader = box (geo::outputKnob);
const Rectangle<float> driveKnob = box (geo::driveKnob);
const Rectangle<float> ceilingKnob = box (geo::ceilingKnob);
const Rectangle<float> hpfKnob = box (geo::hpfKnob);
const Rectangle<float> midKnob = box (geo::midKnob);
const Rectangle<float> sideKnob = box (geo::sideKnob);
const Rectangle<float> lpfKnob = box (geo::lpfKnob);
const Rectangle<float> grMeter = box (geo::grMeter);
const Rectangle<float> peakMeter = box (geo::peakMeter);
const Rectangle<float> clipModeSlider = box (geo::clipModeSlider);

// Caption labels drawn by the editor over the background (text, font and colour
// are the editor's; the background gives them a plate to sit on).
const Rectangle<float> inLabel = box (geo::inLabel);
const Rectangle<float> outLabel = box (geo::outLabel);
const Rectangle<float> driveLabel = box (geo::driveLabel);
const Rectangle<float> ceilingLabel = box (geo::ceilingLabel);
const Rectangle<float> midLabel = box (geo::midLabel);
const Rectangle<float> sideLabel = box (geo::sideLabel);
const Rectangle<float> clipModeLabel = box (geo::clipModeLabel);
// The filter knobs have no caption component; their captions are printed here.
const Rectangle<float> hpfCaption = box (geo::hpfCaption);
const Rectangle<float> lpfCaption = box (geo::lpfCaption);

constexpr float knobStartAngle = geo::knobStartAngle;
constexpr float knobEndAngle = geo::knobEndAngle;

// Clip-mode thumb positions, one per clip mode.
constexpr int clipModeCount = geo::clipModePositions;
static_assert (clipModeCount == ClipModes::count, "one thumb position per clip mode");
constexpr float clipThumbWidth = (float) geo::clipModeThumbWidth;
constexpr float clipThumbIndent = (float) geo::clipModeThumbIndent;

constexpr float faderThumbHeight = (float) geo::faderThumbHeight;

constexpr int ledCount = geo::Leds::count;
// A raw pointer drops the array's length. Whoever indexes it must stay below ledCount, which comes
// from the same table as the thresholds.
constexpr const float* grThresholds = geo::Leds::grThresholds.data();
constexpr const float* peakThresholds = geo::Leds::peakThresholds.data();
} // namespace layout

//==============================================================================
namespace colours
{
const Colour headerTop { 0xff18191b };
const Colour headerBottom { 0xff111214 };
const Colour bodyTop { 0xff2c2d30 };
const Colour bodyBottom { 0xff1f2023 };
const Colour well { 0xff0c0d0f };
const Colour print { 0xffb5b0a3 };       // silkscreen legends on the dark panel
const Colour printDim { 0xff7d7a72 };
const Colour ivoryTop { 0xffe7e1d0 };   // caption plates
const Colour ivoryBottom { 0xffd3ccb8 };
const Colour accentRed { 0xff8e232f };
const Colour cream { 0xffe8e4d6 };
const Colour amber { 0xffe5ac15 };
// drawMeterWell paints this at 0.9 opacity. The preview repeats the same colour with alpha 0xe6,
// which is 230 of 255 or about 0.9, so a change here needs the same change there.
const Colour ledUnlit { 0xff231f20 };
} // namespace colours

//==============================================================================
struct Typefaces
{
    // Null until load() has run. fontOf takes its faces from here, so loading comes before any
    // drawing or text measuring.
    juce::Typeface::Ptr medium, light, bold, jost;

    // Reads all four files before judging the result, so a single run reports each file that
    // cannot be read instead of stopping at the first. One missing face makes the whole load fail.
    bool load (const juce::File& folder)
    {
        medium = loadFile (folder.getChildFile ("MontserratMedium.ttf"));
        light = loadFile (folder.getChildFile ("MontserratLight.ttf"));
        bold = loadFile (folder.getChildFile ("MontserratBold.ttf"));
        jost = loadFile (folder.getChildFile ("JostBlack.ttf"));
        return medium != nullptr && light != nullptr && bold != nullptr && jost != nullptr;
    }

    static juce::Typeface::Ptr loadFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        // An empty file counts as unreadable, because there would be no font data to build a
        // typeface from.
        if (! file.loadFileAsData (data) || data.getSize() == 0)
        {
            std::cerr << "cannot read " << file.getFullPathName() << "\n";
            return nullptr;
        }
        // The typeface is built from the file's bytes and not looked up by name, which keeps
        // installed fonts out of it. If no typeface comes of it, the null ends up in load(), which
        // then returns false.
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
};

// Shared by all drawing functions and filled once by main before the first picture is drawn.
Typefaces typefaces;

// The height is in the units of the context drawn into. The kerning is a fraction of that height
// added after each letter: 0.12 at height 9 spreads the letters by 1.08 units.
Font fontOf (const juce::Typeface::Ptr& face, float height, float kerning = 0.0f)
{
    return Font (face).withHeight (height).withExtraKerningFactor (kerning);
}

//==============================================================================
// Blur and shadow helpers. Shadows are rendered at pixel resolution: `scale` is
// the current pixels-per-unit of the Graphics context the result is drawn into.

void gaussianBlurAlpha (std::vector<float>& a, int w, int h, float sigma)
{
    // With so small a sigma a neighbouring pixel would weigh less than 0.4 % of the centre one, so
    // the blur would not show. Leaving here also keeps a sigma of zero out of the division below.
    if (sigma < 0.3f)
        return;

    // Three sigmas to each side hold practically the whole bell curve. A sigma of 4 pixels gives a
    // radius of 12 and so a kernel of 25 weights.
    const int radius = juce::jmax (1, (int) std::ceil (sigma * 3.0f));
    std::vector<float> kernel ((size_t) (2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[(size_t) (i + radius)] = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
    // The cut-off curve does not add up to 1 by itself. Dividing by the sum keeps evenly filled
    // areas at their value; otherwise the blur would lighten or darken the shadow as a whole.
    for (auto& k : kernel)
        k /= sum;

    // A Gaussian can be split into a horizontal and a vertical pass. With a radius of 12 that
    // takes 50 products per pixel instead of 625. The first pass writes to a buffer of its own,
    // since each pixel still needs the unblurred values of its neighbours.
    std::vector<float> tmp (a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float acc = 0.0f;
            for (int i = -radius; i <= radius; ++i)
            {
                // Beyond the border the edge pixel is repeated. The inner shadow depends on this:
                // its mask is solid up to the image's border and must not fade there as if
                // emptiness followed.
                const int xx = juce::jlimit (0, w - 1, x + i);
                acc += kernel[(size_t) (i + radius)] * a[(size_t) (y * w + xx)];
            }
            tmp[(size_t) (y * w + x)] = acc;
        }
    // The vertical pass reads the horizontal result and can therefore write straight back into the
    // caller's array.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float acc = 0.0f;
            for (int i = -radius; i <= radius; ++i)
            {
                const int yy = juce::jlimit (0, h - 1, y + i);
                acc += kernel[(size_t) (i + radius)] * tmp[(size_t) (yy * w + x)];
            }
            a[(size_t) (y * w + x)] = acc;
        }
}

// Renders `shape` (in units) as a blurred single-colour image and draws it.
// With `inner` set, the blurred area is everything outside the shape, clipped
// to the shape: a recess's inner shadow.
void drawBlurredShape (Graphics& g, const Path& shape, float scale, Colour colour, float blurUnits,
                       Point<float> offsetUnits, bool inner = false)
{
    // The blur's sigma is half of blurUnits, so its kernel reaches about 1.5 times blurUnits.
    // Twice that and 4 units more leave room for the shadow to fade out before the image ends: a
    // blur of 4 reaches 6 units and gets a margin of 16.
    const float margin = blurUnits * 3.0f + 4.0f;
    // A drop shadow's image moves along with its offset. An inner shadow's stays around the shape,
    // because nothing outside the shape is kept of it.
    const auto area = shape.getBounds().expanded (margin).translated (inner ? 0.0f : offsetUnits.x,
                                                                      inner ? 0.0f : offsetUnits.y);
    // Rounded outwards to whole pixels, so that the finished shadow can be put back on the pixel
    // grid without being resampled between pixels.
    const auto pixelArea = (area * scale).getSmallestIntegerContainer();
    const int w = pixelArea.getWidth(), h = pixelArea.getHeight();
    if (w <= 0 || h <= 0)
        return;

    Image mask (Image::SingleChannel, w, h, true, juce::SoftwareImageType());
    {
        Graphics mg (mask);
        // The transform added last acts first on the coordinates: a point is scaled to pixels and
        // then moved by the image's origin. At scale 2 with the image starting at pixel -12, unit
        // 10 becomes pixel 20 and lands in column 32.
        mg.addTransform (AffineTransform::translation ((float) -pixelArea.getX(), (float) -pixelArea.getY()));
        mg.addTransform (AffineTransform::scale (scale));
        mg.setColour (juce::Colours::white);
        if (inner)
        {
            Path outside;
            // A rectangle larger than the mask together with the shape, filled by the even-odd
            // rule, covers everything but the shape. With non-zero winding the hole could be
            // filled too, depending on the direction in which the outlines run.
            outside.addRectangle (area.expanded (margin));
            outside.addPath (shape, AffineTransform::translation (offsetUnits));
            outside.setUsingNonZeroWinding (false);
            mg.fillPath (outside);
        }
        else
        {
            mg.fillPath (shape, AffineTransform::translation (offsetUnits));
        }
    }

    std::vector<float> alpha ((size_t) (w * h));
    {
        // The mask has one byte per pixel. It is turned into values from 0 to 1, so that the blur
        // adds up fractions without rounding at each step.
        const Image::BitmapData bd (mask, Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alpha[(size_t) (y * w + x)] = *bd.getPixelPointer (x, y) / 255.0f;
    }
    // Sigma in pixels is half the blur in units times the scale: a blur of 4 units at scale 2
    // gives 4 pixels. The softness therefore looks the same at any resolution.
    gaussianBlurAlpha (alpha, w, h, blurUnits * scale * 0.5f);

    Image shadow (Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        // The blurred value multiplies the colour's own opacity. Black at 0.8 alpha where the mask
        // has faded to 0.5 is stored with 0.4.
        Image::BitmapData bd (shadow, Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bd.setPixelColour (x, y, colour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha[(size_t) (y * w + x)])));
    }

    Graphics::ScopedSaveState save (g);
    // The blurred surroundings spill over the shape's edge to both sides; the clip keeps the part
    // that falls inside. The saved state gives the caller its old clip back at the end of the
    // function.
    if (inner)
        g.reduceClipRegion (shape);
    // Moves the image to its pixel position and divides by the scale, which the context's own
    // scaling then undoes. At scale 2 an image at pixel 100 is placed at unit 50 and comes out at
    // pixel 100 again. A scale that differs from the context's would misplace and blur the shadow.
    g.drawImageTransformed (shadow, AffineTransform::translation ((float) pixelArea.getX(), (float) pixelArea.getY())
                                        .scaled (1.0f / scale));
}

// Call this before filling the shape. The shadow covers the shape's own area as well and would
// darken a fill that is already there.
void dropShadow (Graphics& g, const Path& shape, float scale, Colour colour, float blur, Point<float> offset)
{
    drawBlurredShape (g, shape, scale, colour, blur, offset, false);
}

// Call this after filling the shape, since it shades the floor it finds. The offset moves the hole
// and not the shadow: a positive y darkens the inside of the upper edge, a negative one the inside
// of the lower edge.
void innerShadow (Graphics& g, const Path& shape, float scale, Colour colour, float blur, Point<float> offset)
{
    drawBlurredShape (g, shape, scale, colour, blur, offset, true);
}

Path roundedRect (Rectangle<float> r, float radius)
{
    Path p;
    p.addRoundedRectangle (r, radius);
    return p;
}

Path disc (Point<float> centre, float radius)
{
    Path p;
    p.addEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    return p;
}

// A recess milled into the panel: dark floor, inner shadow from the top edge and
// a faint highlight on the lower lip.
void drawRecess (Graphics& g, const Path& shape, float scale, Colour floor, float depth = 1.0f)
{
    // The floor comes first because the shadow, the lip and the outline are translucent and build
    // on it.
    g.setColour (floor);
    g.fillPath (shape);
    // The depth scales darkness, blur and drop together, so a shallow seat looks shallow in each
    // respect: 0.8 gives an opacity of 0.68, a blur of 3.2 units and a drop of 1.28.
    innerShadow (g, shape, scale, juce::Colours::black.withAlpha (0.85f * depth), 4.0f * depth, { 0.0f, 1.6f * depth });
    {
        Graphics::ScopedSaveState save (g);
        // The highlight would otherwise run around the whole outline. Clipping to the lower half
        // of the bounds leaves it on the edge that light from above would catch.
        g.reduceClipRegion (shape.getBounds().withTrimmedTop (shape.getBounds().getHeight() * 0.5f).toNearestInt());
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.strokePath (shape, PathStrokeType (0.8f), AffineTransform::translation (0.0f, 0.4f));
    }
    // The dark outline goes on last and at the shape's true position, so it covers the inner part
    // of the highlight, which was drawn 0.4 units lower.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (shape, PathStrokeType (0.6f));
}

//==============================================================================
// Procedural textures.

// Horizontal brushing: noise smeared along x, plus row-to-row variation.
std::vector<float> brushedNoise (int w, int h, juce::Random& rng, int streak)
{
    // Starts from independent values between -1 and 1, one per pixel. All random numbers come from
    // the caller's generator in a fixed order, so the same seed and size give the same metal.
    std::vector<float> n ((size_t) (w * h));
    for (auto& v : n)
        v = rng.nextFloat() * 2.0f - 1.0f;

    std::vector<float> row ((size_t) w);
    // Each pass replaces a pixel by the mean of its row neighbours. One pass weighs them all
    // alike; the second turns that into a triangular profile, which makes the streaks fade out
    // instead of ending abruptly.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < h; ++y)
        {
            float* line = n.data() + (size_t) (y * w);
            float acc = 0.0f;
            // The window wraps around the row's ends, so it holds the same number of values
            // everywhere and the divisor can stay fixed. Adding w once keeps the index from going
            // negative as long as streak is not larger than w; here they are 70 and 1504.
            for (int i = -streak; i <= streak; ++i)
                acc += line[(i + w) % w];
            for (int x = 0; x < w; ++x)
            {
                // The mean goes into a separate row, because the window still has to subtract the
                // original values that leave it on the left.
                row[(size_t) x] = acc / (float) (2 * streak + 1);
                // Slides the window by one: the value streak + 1 to the right enters and the one
                // streak to the left leaves. The cost per pixel does not grow with the streak's
                // length.
                acc += line[(x + streak + 1) % w] - line[(x - streak + w) % w];
            }
            std::copy (row.begin(), row.end(), line);
        }

    // One tone for a whole row makes neighbouring rows differ along their full width, as strokes
    // of a brush do.
    std::vector<float> rowTone ((size_t) h);
    for (auto& t : rowTone)
        t = rng.nextFloat() * 2.0f - 1.0f;
    // Averaging 141 values shrinks their spread to about a twelfth, hence the factor 9 that brings
    // the streaks back to the strength of the row tones. The last term adds fresh grain of at most
    // 0.125 either way that is not smeared at all.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n[(size_t) (y * w + x)] = n[(size_t) (y * w + x)] * 9.0f + rowTone[(size_t) y] * 0.35f
                                      + (rng.nextFloat() - 0.5f) * 0.25f;
    return n;
}

// The noise is looked up by the image's own coordinates and not relative to the area. It must
// therefore start at the image's origin and reach to the area's right and bottom edge, with
// noiseWidth as the length of its rows.
void applyTexture (Image& img, Rectangle<int> area, const std::vector<float>& noise, int noiseWidth, float amount)
{
    Image::BitmapData bd (img, Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float n = noise[(size_t) (y * noiseWidth + x)];
            const auto c = bd.getPixelColour (x, y);
            // The texture multiplies instead of adding, so dark metal varies less in absolute
            // terms than light metal. With an amount of 0.055 a noise value of 1 brightens a pixel
            // by 5.5 %. The channels are clamped afterwards, and the opacity is left as it was.
            const float k = 1.0f + amount * n;
            bd.setPixelColour (x, y, Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, c.getFloatRed() * k),
                                                            juce::jlimit (0.0f, 1.0f, c.getFloatGreen() * k),
                                                            juce::jlimit (0.0f, 1.0f, c.getFloatBlue() * k),
                                                            c.getFloatAlpha()));
        }
}

//==============================================================================
// Text helpers.

void drawText (Graphics& g, const String& text, const Font& font, Colour colour, Rectangle<float> area,
               Justification just)
{
    g.setFont (font);
    g.setColour (colour);
    // No ellipsis is put in for text that is too long, so the area handed in has to be wide enough
    // for the text.
    g.drawText (text, area, just, false);
}

// Printed legend with a hairline shadow, as silkscreen on a dark panel reads.
void drawLegend (Graphics& g, const String& text, const Font& font, Colour colour, Rectangle<float> area,
                 Justification just)
{
    // The dark copy lies half a unit lower, which is one pixel in the backgrounds, and goes first
    // so that the legend covers all of it but its lower edge.
    drawText (g, text, font, juce::Colours::black.withAlpha (0.6f), area.translated (0.0f, 0.5f), just);
    drawText (g, text, font, colour, area, just);
}

// Centred text as a juce::Label draws it: 1-unit top/bottom and 5-unit
// left/right border, fitted into the rest.
void drawLabelText (Graphics& g, const String& text, const Font& font, Colour colour, Rectangle<float> bounds)
{
    g.setFont (font);
    g.setColour (colour);
    // As many lines are allowed as fit into the bordered height, but at least one: 40 units of
    // label height with a font of 18 leave 38 units and thus two lines. Text that is too wide is
    // squeezed horizontally down to JUCE's default limit.
    g.drawFittedText (text, bounds.reduced (5.0f, 1.0f).toNearestInt(), Justification::centred,
                      juce::jmax (1, (int) ((bounds.getHeight() - 2.0f) / font.getHeight())),
                      Font::getDefaultMinimumHorizontalScaleFactor());
}

// Ink extents of text as a juce::Label draws it (1-unit top/bottom and 5-unit
// left/right border, fitted text): used to size the plates under the captions.
struct TextInk
{
    // In layout units with y growing downwards, so capTop is smaller than baseline. The sides are
    // those of the drawn outlines; the height is that of a capital letter, whatever letters the
    // text has.
    float left, right, capTop, baseline;
};

// Lays the text out with the same border and fitting as drawLabelText, but reads the outlines
// instead of drawing them. A font that differs from the one the caption is drawn with would give a
// plate of the wrong size.
TextInk measureLabelText (const String& text, const Font& font, Rectangle<float> labelBounds)
{
    const auto area = labelBounds.reduced (5.0f, 1.0f);
    juce::GlyphArrangement ga;
    ga.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                      Justification::centred, juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                      Font::getDefaultMinimumHorizontalScaleFactor());
    Path p;
    ga.createPath (p);
    const auto ink = p.getBounds();

    // A capital H placed on a baseline at 0 reaches up to a negative y, which is the capital
    // height. Measuring it instead of the text keeps plates equally high for captions with and
    // without tall letters or descenders.
    juce::GlyphArrangement capRef;
    capRef.addLineOfText (font, "H", 0.0f, 0.0f);
    Path hp;
    capRef.createPath (hp);

    // Text without any glyphs has no baseline to ask for; the middle of the area stands in for it.
    const float baseline = ga.getNumGlyphs() > 0 ? ga.getGlyph (0).getBaselineY() : area.getCentreY();
    return { ink.getX(), ink.getRight(), baseline + hp.getBounds().getY(), baseline };
}

//==============================================================================
// Panel furniture.

void drawScrew (Graphics& g, Point<float> c, float r, float scale, float angle)
{
    dropShadow (g, disc (c, r), scale, juce::Colours::black.withAlpha (0.7f), 1.5f, { 0.0f, 0.8f });
    // A radial gradient whose bright point lies up and to the left of the centre makes the flat
    // disc look domed and lit from above, in keeping with the shadow below it.
    g.setGradientFill (ColourGradient (Colour (0xff6a6b70), c.x - r * 0.4f, c.y - r * 0.6f, Colour (0xff26272a),
                                       c.x + r * 0.5f, c.y + r, true));
    g.fillPath (disc (c, r));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (disc (c, r), PathStrokeType (0.5f));

    Path cross;
    // The cross is built around the origin and then turned and moved, so that it turns about its
    // own centre. For a radius of 4.2 each bar is about 5.2 units long and 1.3 wide.
    const float l = r * 0.62f, t = r * 0.16f;
    cross.addRoundedRectangle (-l, -t, 2 * l, 2 * t, t);
    cross.addRoundedRectangle (-t, -l, 2 * t, 2 * l, t);
    cross.applyTransform (AffineTransform::rotation (angle).translated (c));
    // A faint light copy slightly lower shows as a thin edge under the dark cross and makes it
    // look sunk in. It has to be drawn before the dark one.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillPath (cross, AffineTransform::translation (0.0f, 0.35f));
    g.setColour (Colour (0xff0b0b0c));
    g.fillPath (cross);
}

// Ivory plate for a caption: sized to the caption's ink with even padding.
void drawPlate (Graphics& g, Rectangle<float> r, float scale)
{
    const auto shape = roundedRect (r, 3.0f);
    dropShadow (g, shape, scale, juce::Colours::black.withAlpha (0.75f), 2.5f, { 0.0f, 1.2f });
    // The plate's fill hides the part of the drop shadow that lies beneath it, which leaves the
    // shadow around the edge.
    g.setGradientFill (ColourGradient (colours::ivoryTop, 0.0f, r.getY(), colours::ivoryBottom, 0.0f, r.getBottom(), false));
    g.fillPath (shape);
    // The offset points upwards here, so the shade gathers along the lower edge and the plate
    // looks raised rather than recessed.
    innerShadow (g, shape, scale, Colour (0x40000000), 1.2f, { 0.0f, -0.6f });
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawHorizontalLine (juce::roundToInt (r.getY() * scale), r.getX() + 3.0f, r.getRight() - 3.0f);
    g.setColour (Colour (0xff4a463e).withAlpha (0.7f));
    g.strokePath (shape, PathStrokeType (0.6f));
}

// Gives the plate's rectangle for a caption. The width follows the ink of the widest text expected
// there, and the height follows the capital height around the baseline. The plate is centred on
// the label and not on the ink, so it stays put when the editor shows a shorter text.
Rectangle<float> plateForLabel (const String& widestText, const Font& font, Rectangle<float> labelBounds,
                                float padX, float padY, float minWidth = 0.0f)
{
    const auto ink = measureLabelText (widestText, font, labelBounds);
    // The padding counts on both sides, and the minimum lets related plates match. With a padding
    // of 12 and a minimum of 126, an ink width of 90 would need 114 and becomes 126, while one of
    // 110 becomes 134.
    const float w = juce::jmax (minWidth, ink.right - ink.left + 2.0f * padX);
    const float top = ink.capTop - padY;
    const float bottom = ink.baseline + padY;
    return { labelBounds.getCentreX() - w * 0.5f, top, w, bottom - top };
}

// Tick ring around a knob; labels sit outside the ring at the given positions.
struct KnobScale
{
    // Must be at least 2, because the positions are spaced by ticks - 1. An odd number puts a tick
    // exactly in the middle, which is then drawn as a major one.
    int ticks;
    std::vector<std::pair<float, String>> labels; // normalised position, text
};

// Angles run clockwise from 12 o'clock, as the knobs' do: 0 gives the point straight above the
// centre and a quarter turn the one to its right. The cosine is subtracted because y grows
// downwards.
Point<float> onArc (Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

// Draws what stays still around a knob. All radii are fractions of the box's width, so one
// function serves both large and small knobs; the size of the labels is passed separately to keep
// them legible.
void drawKnobSurround (Graphics& g, Rectangle<float> box, float scale, const KnobScale& ks, float labelSize)
{
    const auto c = box.getCentre();
    const float size = box.getWidth();
    const float wellR = size * 0.452f;
    // For a box 100 units wide the seat ends at 45.2, the ticks run from 46.8 to 50 and the major
    // ones to 51.5, a little beyond the box.
    const float tickIn = size * 0.468f, tickOut = size * 0.5f, majorOut = size * 0.515f;

    // Shallow milled seat the knob stands in.
    drawRecess (g, disc (c, wellR), scale, Colour (0xff141517), 0.8f);

    for (int i = 0; i < ks.ticks; ++i)
    {
        // Spreads the ticks evenly over the knob's travel. Of 21 ticks, number 10 sits at 0.5 and
        // is major like the first and the last; with 11 ticks it is number 5.
        const float p = (float) i / (float) (ks.ticks - 1);
        const bool major = (i == 0 || i == ks.ticks - 1 || i * 2 == ks.ticks - 1);
        const float a = layout::knobStartAngle + p * (layout::knobEndAngle - layout::knobStartAngle);
        const auto p0 = onArc (c, tickIn, a), p1 = onArc (c, major ? majorOut : tickOut, a);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // A shadow line, slightly wider and half a unit lower, goes under each tick so that it
        // reads as printed, like the legends.
        g.drawLine ({ p0.translated (0.0f, 0.5f), p1.translated (0.0f, 0.5f) }, major ? 1.6f : 1.0f);
        g.setColour (major ? colours::print : colours::printDim);
        g.drawLine ({ p0, p1 }, major ? 1.4f : 0.9f);
    }

    const auto font = fontOf (typefaces.medium, labelSize);
    for (const auto& [p, text] : ks.labels)
    {
        // The same mapping as for the ticks, so a label at 0, 0.5 or 1 stands outside the major
        // tick it belongs to.
        const float a = layout::knobStartAngle + p * (layout::knobEndAngle - layout::knobStartAngle);
        // The distance grows with the letters: labels of size 8 are centred 7.6 units beyond the
        // ends of the major ticks, which keeps them clear of the marks all the way round.
        const float r = majorOut + labelSize * 0.95f;
        const auto at = onArc (c, r, a);
        drawLegend (g, text, font, colours::print, Rectangle<float> (40.0f, labelSize + 2.0f).withCentre (at),
                    Justification::centred);
    }
}

// LED cells exactly where the meters put them, so each LED sits in a socket.
std::vector<Rectangle<float>> ledCells (Rectangle<float> meter, bool peak)
{
    namespace leds = EditorGeometry::Leds;
    // The meter keeps a border of 1 unit on each side. A meter lower than the full-scale height
    // shrinks its LEDs in proportion, while a higher one leaves them at their normal size and only
    // gains space around them. A height below 2 gives 0, not a negative size.
    const float s = juce::jmin (1.0f, juce::jmax (0.0f, meter.getHeight() - 2.0f) / leds::fullScaleHeight);
    const float e = leds::size * s, gap = leds::gap * s, pitch = e + gap;
    // Centres the two columns in the bordered width; the 1 added at the end puts the border back.
    // The columns are as far apart as the rows, one LED and one gap.
    const float x0 = (juce::jmax (0.0f, meter.getWidth() - 2.0f) - (2.0f * e + gap)) / 2.0f + 1.0f;
    const float top = (juce::jmax (0.0f, meter.getHeight() - 2.0f) - ((float) leds::count * e + (float) (leds::count - 1) * gap)) / 2.0f + 1.0f;

    std::vector<Rectangle<float>> cells;
    for (int col = 0; col < 2; ++col)
        for (int i = 0; i < layout::ledCount; ++i)
        {
            // The peak meter fills from the bottom, so its LED 0 is the lowest one, while gain
            // reduction grows downwards from the top. In both cases index i belongs to threshold
            // i.
            const float y = top + (float) (peak ? (leds::count - 1 - i) : i) * pitch;
            cells.push_back (Rectangle<float> (meter.getX() + x0 + (float) col * pitch, meter.getY() + y, e, e));
        }
    // The left column comes first, followed by the right one. LED i of a column is therefore found
    // at col * ledCount + i, which the preview relies on, and the first ledCount entries are
    // enough for the scale's heights.
    return cells;
}

// The well around a meter, and the legends above it (its name) and below (its unit).
struct MeterFrame
{
    Rectangle<float> well, title, unit;
};

// Kept apart from the drawing because drawBackground also takes the heights of the body's screws
// from the legends' places.
MeterFrame meterFrame (Rectangle<float> meter)
{
    const auto well = meter.expanded (5.0f, 7.0f);
    // The title's strip ends 6 units above the well and is 20 units wider than it, since the text
    // may be broader than the well. The unit's strip starts 4 units below.
    return { well,
             { well.getX() - 10.0f, well.getY() - 17.0f, well.getWidth() + 20.0f, 11.0f },
             { well.getX(), well.getBottom() + 4.0f, well.getWidth(), 10.0f } };
}

// Draws the well, then one socket per LED, then the scale and the legends. The peak flag decides
// three things together: the direction of the LEDs, the row of thresholds and the side of the
// scale. Gain reduction has its scale on the left, the peak meter on the right.
void drawMeterWell (Graphics& g, Rectangle<float> meter, bool peak, float scale)
{
    const auto frame = meterFrame (meter);
    const auto wellBounds = frame.well;
    const auto shape = roundedRect (wellBounds, 9.0f);

    // Bezel ring, then the black well.
    dropShadow (g, roundedRect (wellBounds.expanded (2.5f), 11.0f), scale, juce::Colours::white.withAlpha (0.05f), 1.0f, { 0.0f, 0.8f });
    drawRecess (g, shape, scale, colours::well, 1.3f);

    const auto cells = ledCells (meter, peak);
    for (const auto& cell : cells)
    {
        const auto c = cell.getCentre();
        const float r = cell.getWidth() * 0.5f;
        g.setColour (juce::Colours::black);
        // The black socket is 1 unit larger than the LED, so a dark ring remains around it, and a
        // faint light arc slightly lower gives the socket an edge.
        g.fillPath (disc (c, r + 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.strokePath (disc (c, r + 1.1f), PathStrokeType (0.5f), AffineTransform::translation (0.0f, 0.35f));
        g.setColour (colours::ledUnlit.withAlpha (0.9f));
        // The preview insets its LEDs by the same 0.08 units, so lit and unlit ones cover each
        // other exactly.
        g.fillPath (disc (c, r - 0.08f));
    }

    // Scale beside the LEDs: every other threshold, outside the well.
    const auto font = fontOf (typefaces.medium, 7.5f);
    const auto* thresholds = peak ? layout::peakThresholds : layout::grThresholds;
    for (int i = 0; i < layout::ledCount; i += 2)
    {
        // Index i below ledCount always lies in the first column; both columns have the same
        // heights, so one is enough.
        const float y = cells[(size_t) i].getCentreY();
        const float v = thresholds[i];
        // Thresholds within 0.01 of a whole number are printed without decimals, others with one:
        // -6.0 becomes 6 and -4.5 becomes 4.5. The sign is dropped here, and for gain reduction it
        // stays off.
        String text = (std::abs (v - std::round (v)) < 0.01f) ? String ((int) std::round (std::abs (v)))
                                                               : String (std::abs (v), 1);
        // The peak scale gets its minus sign back. Thresholds above -1 are all printed as 0, so
        // -0.3 reads 0, while -6 reads -6.
        if (peak)
            text = (v > -1.0f) ? "0" : "-" + text;

        // Both sides mirror each other: a tick 4 units long with a gap of 2 to the well, then a
        // label area of 26 units that starts 8 units away from it.
        const float tickX0 = peak ? wellBounds.getRight() + 2.0f : wellBounds.getX() - 6.0f;
        g.setColour (colours::printDim);
        g.fillRect (Rectangle<float> (tickX0, y - 0.4f, 4.0f, 0.8f));
        const auto labelArea = peak ? Rectangle<float> (wellBounds.getRight() + 8.0f, y - 5.0f, 26.0f, 10.0f)
                                    : Rectangle<float> (wellBounds.getX() - 34.0f, y - 5.0f, 26.0f, 10.0f);
        drawLegend (g, text, font, colours::print, labelArea, peak ? Justification::centredLeft : Justification::centredRight);
    }

    const auto titleFont = fontOf (typefaces.bold, 9.0f, 0.12f);
    drawLegend (g, peak ? "OUT" : "GR", titleFont, colours::print, frame.title, Justification::centred);
    drawLegend (g, "dB", fontOf (typefaces.medium, 7.5f, 0.08f), colours::printDim, frame.unit, Justification::centred);
}

// Vertical fader slot with a dB scale on its outer side.
void drawFaderSlot (Graphics& g, Rectangle<float> fader, bool scaleOnLeft, float scale)
{
    const float cx = fader.getCentreX();
    // The table's functions for the cap's travel take an integer box. The fader areas came from
    // such boxes through layout::box, so converting back loses nothing, and the scale ends up
    // where the real cap stops.
    const auto box = EditorGeometry::Box { (int) fader.getX(), (int) fader.getY(), (int) fader.getWidth(), (int) fader.getHeight() };
    const float yTop = EditorGeometry::faderCapCentreTop (box);       // cap centre at +24 dB
    const float yBottom = EditorGeometry::faderCapCentreBottom (box); // cap centre at -24 dB

    // The slot runs on for 8 units past the outermost cap positions, so that it still shows around
    // the index line when the cap is at either end.
    const auto slot = roundedRect (Rectangle<float> (cx - 3.0f, yTop - 8.0f, 6.0f, yBottom - yTop + 16.0f), 3.0f);
    drawRecess (g, slot, scale, Colour (0xff050506), 1.2f);

    const auto font = fontOf (typefaces.medium, 7.5f);
    for (int i = 0; i <= 8; ++i)
    {
        // Nine marks, 6 dB apart: i = 0 is +24, i = 4 is 0 and i = 8 is -24. The even ones, 12 dB
        // apart, are major and carry a number. The heights are spaced evenly to match, from yTop
        // to yBottom.
        const float db = 24.0f - 6.0f * (float) i;
        const float y = yTop + (yBottom - yTop) * (float) i / 8.0f;
        const bool major = (i % 2 == 0);
        const float len = major ? 6.0f : 3.5f;
        for (int side = 0; side < 2; ++side)
        {
            // The marks begin 23 units from the centre, just outside the fader picture's half
            // width of 20 (80 pixels at double size). On the left the length is subtracted as
            // well, so long and short marks line up at their inner ends.
            const float x = side == 0 ? cx - 23.0f - len : cx + 23.0f;
            g.setColour (major ? colours::print : colours::printDim);
            g.fillRect (Rectangle<float> (x, y - 0.45f, len, 0.9f));
        }
        if (major)
        {
            // Positive values get a plus sign and negative ones bring their own; 0 stays bare.
            const String text = db > 0.0f ? "+" + String ((int) db) : String ((int) db);
            // The numbers go on one side, although the marks are on both. Their area starts 33
            // units from the centre, 4 beyond the end of a major mark, and the text is aligned
            // towards the marks.
            const auto area = scaleOnLeft ? Rectangle<float> (cx - 58.0f, y - 5.0f, 25.0f, 10.0f)
                                          : Rectangle<float> (cx + 33.0f, y - 5.0f, 25.0f, 10.0f);
            drawLegend (g, text, font, colours::print, area,
                        scaleOnLeft ? Justification::centredRight : Justification::centredLeft);
        }
    }
}

// Marks where the thumb's centre stands for each clip mode. drawPreview places the thumb by the
// same steps, so a change to one has to be made in the other, or the thumb will miss the marks.
void drawClipModeTrack (Graphics& g, float scale)
{
    const auto& s = layout::clipModeSlider;
    const float cy = s.getCentreY();

    // Thumb centres as the slider places them: the position runs over the
    // thumb-indented region and the thumb is then kept inside the track.
    std::vector<float> centres;
    const float regionStart = s.getX() + layout::clipThumbIndent;
    const float regionSize = s.getWidth() - 2.0f * layout::clipThumbIndent;
    for (int i = 0; i < layout::clipModeCount; ++i)
    {
        // Dividing by the number of modes less one puts the first mode at the region's start and
        // the last at its end; there have to be at least two.
        const float pos = regionStart + regionSize * (float) i / (float) (layout::clipModeCount - 1);
        // The limit pulls the outer positions inwards. In a region from 10 to 190 with a thumb 24
        // wide, the first mode's thumb would start at -2 and is held at 10, so its centre is at 22
        // instead of 10; the last one's is at 178. The steps next to the ends can thus be shorter
        // than the others.
        const float left = juce::jlimit (regionStart, regionStart + regionSize - layout::clipThumbWidth,
                                         pos - layout::clipThumbWidth * 0.5f);
        centres.push_back (left + layout::clipThumbWidth * 0.5f);
    }

    // The slot follows the thumb's real end positions and not the slider's bounds, with 8 units to
    // spare at each end.
    const float x0 = centres.front() - 8.0f, x1 = centres.back() + 8.0f;
    drawRecess (g, roundedRect ({ x0, cy - 3.5f, x1 - x0, 7.0f }, 3.5f), scale, Colour (0xff050506), 1.2f);

    for (size_t i = 0; i < centres.size(); ++i)
    {
        const float x = centres[i];
        g.setColour (colours::print);
        g.fillRect (Rectangle<float> (x - 0.5f, s.getY() - 1.0f, 1.0f, 4.0f));
    }
}

//==============================================================================
void drawLogo (Graphics& g)
{
    const auto area = layout::logoArea;

    // Word mark fitted to the toggle's width with a margin.
    const String name = "BRASHIVORE";
    float h = 30.0f;
    auto markFont = fontOf (typefaces.jost, h, 0.02f);
    // Shrinks the font in steps of 0.25 until the name leaves 7 units free on either side, or
    // until the height is down to 8. The assignment inside the call changes h itself, which from
    // then on is the height that was settled on and places everything below the name.
    while (markFont.getStringWidthFloat (name) > area.getWidth() - 14.0f && h > 8.0f)
        markFont = fontOf (typefaces.jost, h -= 0.25f, 0.02f);

    const auto markArea = Rectangle<float> (area.getX(), 13.0f, area.getWidth(), h);
    drawText (g, name, markFont, juce::Colours::black.withAlpha (0.8f), markArea.translated (0.0f, 1.0f), Justification::centred);
    // The name is drawn directly and not through drawText, which would set a plain colour in place
    // of this gradient.
    g.setGradientFill (ColourGradient (Colour (0xfff4f0e4), 0.0f, markArea.getY(), Colour (0xffcdc7b6), 0.0f,
                                       markArea.getBottom(), false));
    g.setFont (markFont);
    g.drawText (name, markArea, Justification::centred, false);

    // Red rule with the maker's name set into it.
    const float ruleY = markArea.getBottom() + 6.0f;
    const auto makerFont = fontOf (typefaces.medium, 9.5f, 0.28f);
    const String maker = "Tobrek";
    const float makerW = makerFont.getStringWidthFloat (maker);
    const float cx = area.getCentreX();
    // The rule is as wide as the name, so it follows whatever size the loop above arrived at.
    const float inkW = fontOf (typefaces.jost, h, 0.02f).getStringWidthFloat (name);
    g.setColour (colours::accentRed);
    // Two pieces leave a gap of 6 units on either side of the text between them. With a name 140
    // wide and a text 40 wide each piece is 70 - 20 - 6 = 44 units long.
    g.fillRect (Rectangle<float> (cx - inkW * 0.5f, ruleY - 0.75f, inkW * 0.5f - makerW * 0.5f - 6.0f, 1.5f));
    g.fillRect (Rectangle<float> (cx + makerW * 0.5f + 6.0f, ruleY - 0.75f, inkW * 0.5f - makerW * 0.5f - 6.0f, 1.5f));
    drawLegend (g, maker, makerFont, colours::print, Rectangle<float> (cx - makerW * 0.5f - 4.0f, ruleY - 6.0f, makerW + 8.0f, 12.0f),
                Justification::centred);
}

void drawHeader (Graphics& g, float scale)
{
    const float w = (float) layout::width;

    // Lip between header and body: shadow cast on the body, highlight on the edge.
    dropShadow (g, roundedRect ({ -20.0f, -20.0f, w + 40.0f, layout::headerHeight + 20.0f }, 0.0f), scale,
                juce::Colours::black.withAlpha (0.8f), 6.0f, { 0.0f, 2.0f });

    // Covers the part of the shadow that lies under the header. The shadow's shape starts 20 units
    // outside the picture at the top and the sides, so that its ends there stay out of sight and
    // the lower edge alone casts one.
    g.setGradientFill (ColourGradient (colours::headerTop, 0.0f, 0.0f, colours::headerBottom, 0.0f, layout::headerHeight, false));
    g.fillRect (Rectangle<float> (0.0f, 0.0f, w, layout::headerHeight));
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    // The header's last unit is split into a light half and a black half; at two pixels per unit
    // each is exactly one row of pixels.
    g.fillRect (Rectangle<float> (0.0f, layout::headerHeight - 1.0f, w, 0.5f));
    g.setColour (juce::Colours::black);
    g.fillRect (Rectangle<float> (0.0f, layout::headerHeight - 0.5f, w, 0.5f));

    // Recessed strip behind the preset bar and the slot, panel and bypass buttons.
    const auto strip = layout::topBarButtons.expanded (5.0f, 5.0f);
    drawRecess (g, roundedRect (strip, 16.0f), scale, Colour (0xff0a0a0b), 1.2f);

    drawLogo (g);

    drawScrew (g, { 14.0f, 32.0f }, 4.2f, scale, 0.4f);
    drawScrew (g, { w - 14.0f, 32.0f }, 4.2f, scale, 1.1f);
}

// Draws the plates beneath the captions, in the fonts the captions will have. In mono the two
// plates for the mid and side captions are left out, as their knobs are missing too.
void drawCaptionPlates (Graphics& g, float scale, bool mono)
{
    const auto small = fontOf (typefaces.medium, 18.0f); // the editor's caption font
    const auto big = fontOf (typefaces.jost, 32.0f);

    // in/out show their value while touched: size for the widest value text.
    drawPlate (g, plateForLabel ("-24.0dB", small, layout::inLabel, 4.0f, 5.0f), scale);
    drawPlate (g, plateForLabel ("-24.0dB", small, layout::outLabel, 4.0f, 5.0f), scale);

    // The minimum of 126 makes the plates of the two main knobs equally wide, provided that
    // neither text with its padding needs more.
    drawPlate (g, plateForLabel ("DRIVE", big, layout::driveLabel, 12.0f, 6.5f, 126.0f), scale);
    drawPlate (g, plateForLabel ("CEILING", big, layout::ceilingLabel, 12.0f, 6.5f, 126.0f), scale);
    // The text here changes with the clip mode, but the plate is a fixed part of the background,
    // so a single name has to set its size. A new mode with a noticeably longer name would need
    // this word changed.
    drawPlate (g, plateForLabel ("CONSOLE", big, layout::clipModeLabel, 12.0f, 6.5f), scale);

    // Measures the same word for all small captions, so that their plates are the same size and
    // differ in position alone.
    const auto smallPlate = [&] (Rectangle<float> label)
    { return plateForLabel ("side", small, label, 10.0f, 5.0f, 58.0f); };

    if (! mono)
    {
        drawPlate (g, smallPlate (layout::midLabel), scale);
        drawPlate (g, smallPlate (layout::sideLabel), scale);
    }

    // Filter captions, printed like the editor's "mid" and "side" captions.
    for (auto [label, text] : { std::pair (layout::hpfCaption, String ("HPF")), std::pair (layout::lpfCaption, String ("LPF")) })
    {
        drawPlate (g, smallPlate (label), scale);
        // This text becomes part of the picture, so it is drawn the way a label would draw it and
        // sits on its plate like the captions the editor adds later.
        drawLabelText (g, text, small, juce::Colours::black, label);
    }
}

// Closes the place of a knob that the mono editor does not have. It takes the knob's box less 6
// units all round and carries no ticks or labels, so nothing hints at a control.
void drawBlankingPlate (Graphics& g, Rectangle<float> box, float scale)
{
    const auto r = box.reduced (6.0f);
    const auto shape = roundedRect (r, 6.0f);
    dropShadow (g, shape, scale, juce::Colours::black.withAlpha (0.6f), 2.0f, { 0.0f, 1.0f });
    g.setGradientFill (ColourGradient (Colour (0xff2a2b2e), 0.0f, r.getY(), Colour (0xff1c1d20), 0.0f, r.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // The light line runs half a unit inside the edge, with its corner radius reduced by the same
    // half, which keeps the two outlines parallel around the corners.
    g.strokePath (roundedRect (r.reduced (0.5f), 5.5f), PathStrokeType (0.6f));
    drawScrew (g, r.getTopLeft().translated (7.0f, 7.0f), 2.6f, scale, 0.3f);
    drawScrew (g, r.getBottomRight().translated (-7.0f, -7.0f), 2.6f, scale, 1.3f);
}

// Paints from back to front: metal and grain in pixels first, then, in layout units, the light,
// the header, the meters, the faders, the knobs' surroundings and the caption plates. Later parts
// cover earlier ones, so the order of the calls matters.
Image drawBackground (bool mono)
{
    const float scale = layout::bgScale;
    const int pw = juce::roundToInt ((float) layout::width * scale);
    const int ph = juce::roundToInt ((float) layout::height * scale);
    Image img (Image::ARGB, pw, ph, true, juce::SoftwareImageType());

    // Brushed body: gradient, then the grain. The same seed gives both
    // backgrounds identical metal, so the mono cross-fade changes only what differs.
    {
        // This context works in pixels and closes before applyTexture changes the image's pixels
        // directly.
        Graphics g (img);
        g.setGradientFill (ColourGradient (colours::bodyTop, 0.0f, 0.0f, colours::bodyBottom, 0.0f, (float) ph, false));
        g.fillAll();
    }
    juce::Random rng (0x7b2c1e);
    // The noise is made for the whole picture, one value per pixel, so its row length is the
    // picture's width. A streak of 70 pixels reaches 35 layout units to each side.
    const auto noise = brushedNoise (pw, ph, rng, 70);
    applyTexture (img, { 0, 0, pw, ph }, noise, pw, 0.055f);

    // From here on everything is given in layout units. The same scale has to go to each helper
    // that makes shadows, because those are rendered in pixels.
    Graphics g (img);
    g.addTransform (AffineTransform::scale (scale));
    const float w = (float) layout::width, h = (float) layout::height;

    // Light from above and a vignette towards the corners.
    g.setGradientFill (ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, layout::headerHeight,
                                       juce::Colours::transparentWhite, 0.0f, h * 0.6f, false));
    g.fillRect (Rectangle<float> (0.0f, 0.0f, w, h));
    {
        // The gradient's radius runs from the centre to the top-left corner, about 441 units. The
        // stop added below keeps it clear up to 55 % of that, some 243 units, and from there it
        // darkens towards the corners.
        ColourGradient vignette (juce::Colours::transparentBlack, w * 0.5f, h * 0.48f,
                                 juce::Colours::black.withAlpha (0.55f), 0.0f, 0.0f, true);
        vignette.addColour (0.55, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillRect (Rectangle<float> (0.0f, 0.0f, w, h));
    }

    // Drawn after the light and the vignette, so neither of them tints the header.
    drawHeader (g, scale);

    // Meters.
    drawMeterWell (g, layout::grMeter, false, scale);
    drawMeterWell (g, layout::peakMeter, true, scale);

    // Faders.
    drawFaderSlot (g, layout::inputFader, true, scale);
    drawFaderSlot (g, layout::outputFader, false, scale);

    // Main knobs.
    drawKnobSurround (g, layout::driveKnob, scale, { 21, { { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } } }, 8.0f);
    // The numbers are places on the knob's travel and not a linear scale: the middle of a range
    // from -48 to 0 is marked -12, not -24. If a parameter's skew changes, these labels have to
    // follow.
    drawKnobSurround (g, layout::ceilingKnob, scale, { 21, { { 0.0f, "-48" }, { 0.5f, "-12" }, { 1.0f, "0" } } }, 8.0f);

    // Filter and mid/side knobs.
    drawKnobSurround (g, layout::hpfKnob, scale, { 11, { { 0.0f, "OFF" }, { 0.5f, "100" }, { 1.0f, "500" } } }, 6.5f);
    // The two filters are off at opposite ends, the high-pass at the start of its travel and the
    // low-pass at the end. The preview turns both knobs to those ends.
    drawKnobSurround (g, layout::lpfKnob, scale, { 11, { { 0.0f, "5" }, { 0.5f, "5k" }, { 1.0f, "OFF" } } }, 6.5f);
    // The one real difference between the two pictures, together with the two caption plates: mono
    // covers the places of the mid and side knobs.
    if (mono)
    {
        drawBlankingPlate (g, layout::midKnob, scale);
        drawBlankingPlate (g, layout::sideKnob, scale);
    }
    else
    {
        drawKnobSurround (g, layout::midKnob, scale, { 11, { { 0.0f, "OFF" }, { 0.5f, "0" }, { 1.0f, "+12" } } }, 6.5f);
        drawKnobSurround (g, layout::sideKnob, scale, { 11, { { 0.0f, "OFF" }, { 0.5f, "0" }, { 1.0f, "+12" } } }, 6.5f);

        // The mid and side knobs belong together: a rule between them with its legend.
        const auto font = fontOf (typefaces.bold, 8.0f, 0.3f);
        const String text = "M / S";
        const float y = layout::midKnob.getCentreY();
        // The rule keeps 14 units clear of both knob boxes, which leaves room for the ticks and
        // labels that reach beyond them.
        const float x0 = layout::midKnob.getRight() + 14.0f, x1 = layout::sideKnob.getX() - 14.0f;
        // The 12 units added are the space around the text, half on each side. With ends at 300
        // and 400 and a total of 40, the left piece runs from 300 to 330 and the right one from
        // 370 to 400.
        const float tw = font.getStringWidthFloat (text) + 12.0f;
        const float cx = (x0 + x1) * 0.5f;
        g.setColour (colours::printDim.withAlpha (0.7f));
        g.fillRect (Rectangle<float> (x0, y - 0.3f, cx - tw * 0.5f - x0, 0.6f));
        g.fillRect (Rectangle<float> (cx + tw * 0.5f, y - 0.3f, x1 - cx - tw * 0.5f, 0.6f));
        g.fillRect (Rectangle<float> (x0, y - 3.0f, 0.6f, 6.0f));
        g.fillRect (Rectangle<float> (x1 - 0.6f, y - 3.0f, 0.6f, 6.0f));
        drawLegend (g, text, font, colours::print, { cx - tw * 0.5f, y - 5.0f, tw, 10.0f }, Justification::centred);
    }

    drawClipModeTrack (g, scale);
    // The plates come after the knobs and the track, so that they lie on top wherever a plate and
    // a surround meet.
    drawCaptionPlates (g, scale, mono);

    // Foot line.
    {
        const auto font = fontOf (typefaces.medium, 7.5f, 0.45f);
        const String text = "CLIPPER  /  SATURATOR";
        const float tw = font.getStringWidthFloat (text);
        const float y = h - 22.0f;
        drawLegend (g, text, font, colours::printDim, { 0.0f, y - 5.0f, w, 10.0f }, Justification::centred);
        g.setColour (colours::printDim.withAlpha (0.5f));
        // Each line is 64 units long and stops 12 units short of the text, so the left one starts
        // 76 units before it.
        g.fillRect (Rectangle<float> (w * 0.5f - tw * 0.5f - 76.0f, y - 0.25f, 64.0f, 0.5f));
        g.fillRect (Rectangle<float> (w * 0.5f + tw * 0.5f + 12.0f, y - 0.25f, 64.0f, 0.5f));
    }

    // Screws of the body, in its outer columns, level with the meters' legends
    // above and below. The bottom corners stay free: the scaling wrapper's
    // interface-size button takes the bottom-right one.
    {
        const float x0 = 14.0f, x1 = w - 14.0f;
        // The gain reduction meter sets the height for the screws on both sides; the peak meter is
        // taken to stand level with it.
        const auto meter = meterFrame (layout::grMeter);
        const float y0 = meter.title.getCentreY(), y1 = meter.unit.getCentreY();
        drawScrew (g, { x0, y0 }, 4.2f, scale, 0.9f);
        drawScrew (g, { x1, y0 }, 4.2f, scale, 0.2f);
        drawScrew (g, { x0, y1 }, 4.2f, scale, 1.4f);
        drawScrew (g, { x1, y1 }, 4.2f, scale, 0.6f);
    }

    return img;
}

//==============================================================================
// Knob caps. The editor turns the whole image about its centre, so the light is
// rotationally symmetric (concentric machining, radial shading) and only the
// pointer marks the angle. The pointer points to 12 o'clock at rest.

// A knob's mark at rest: straight up from the centre c of a picture s wide.
Path markPath (Point<float> c, float s, const KnobArt::Mark& m)
{
    // The mark's numbers are fractions of the picture's width, measured from the centre outwards.
    // In a picture 256 wide, marks from 0.3 to 0.4 with a half width of 0.01 give a bar 25.6
    // pixels long and 5.12 wide. Half of its width is the corner radius, so the ends are round.
    Path p;
    p.addRoundedRectangle (c.x - m.halfWidth * s, c.y - m.outer * s, 2.0f * m.halfWidth * s, (m.outer - m.inner) * s,
                           m.halfWidth * s);
    return p;
}

struct KnobStyle
{
    Colour capCentre, capRim, pointer;
    // Grain, edge light and pointer shadow have different strengths on pale and dark caps; on a
    // pale one the bright edge must be much stronger and the dark lines weaker to look alike.
    bool lightCap;
};

// All measures are fractions of the picture's width, so the large and the small caps have the same
// proportions. The parts are stacked from the bottom up: shadow, skirt, index mark, cap, face,
// pointer.
Image drawKnob (int size, const KnobStyle& style)
{
    Image img (Image::ARGB, size, size, true, juce::SoftwareImageType());
    Graphics g (img);
    const float s = (float) size;
    const Point<float> c (s * 0.5f, s * 0.5f);

    const float skirtR = s * KnobArt::skirtRadius;
    const float capR = s * KnobArt::capRadius;

    // Symmetric contact shadow.
    dropShadow (g, disc (c, skirtR), 1.0f, juce::Colours::black.withAlpha (0.85f), s * 0.035f, { 0.0f, 0.0f });

    // Knurled skirt.
    g.setGradientFill (ColourGradient (Colour (0xff3a3b3f), c.x, c.y, Colour (0xff141416), c.x + skirtR, c.y, true));
    g.fillPath (disc (c, skirtR));
    // An even count, so that the knob stays point-symmetric (see KnobArt.h).
    const int teeth = size >= 200 ? 60 : 40;
    for (int i = 0; i < teeth; ++i)
    {
        // Light and dark lines alternate: the dark one stands half a step further. With 60 teeth
        // there is a light line every 6 degrees and a dark one 3 degrees after it.
        const float a = 2.0f * pi * (float) i / (float) teeth;
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawLine ({ onArc (c, capR + s * 0.02f, a), onArc (c, skirtR - s * 0.004f, a) }, s * 0.006f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine ({ onArc (c, capR + s * 0.02f, a + pi / (float) teeth), onArc (c, skirtR - s * 0.004f, a + pi / (float) teeth) }, s * 0.008f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.strokePath (disc (c, skirtR - s * 0.003f), PathStrokeType (s * 0.006f));
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.strokePath (disc (c, skirtR), PathStrokeType (s * 0.004f));

    // Skirt index mark.
    g.setColour (style.pointer);
    // Drawn before the cap and its shadow, so both lie over the mark wherever they reach it.
    g.fillPath (markPath (c, s, KnobArt::indexMark));

    // Cap: shadow onto the skirt, a darker chamfered side wall, then the
    // machined top face with a fine bright edge where face and chamfer meet.
    dropShadow (g, disc (c, capR), 1.0f, juce::Colours::black.withAlpha (0.8f), s * 0.018f, { 0.0f, 0.0f });
    // The outer 8 % of the cap's radius remain visible as the chamfer around the face.
    const float faceR = capR * 0.92f;
    {
        ColourGradient wall (style.capRim.brighter (0.15f), c.x, c.y, style.capRim.darker (0.35f), c.x + capR, c.y, true);
        // Puts the plain rim colour exactly where the face ends, from where it darkens to the
        // cap's edge. What the gradient does further in is hidden by the face.
        wall.addColour ((double) (faceR / capR), style.capRim);
        g.setGradientFill (wall);
        g.fillPath (disc (c, capR));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (disc (c, capR), PathStrokeType (s * 0.005f));
    }
    {
        ColourGradient face (style.capCentre.brighter (0.06f), c.x, c.y, style.capCentre.interpolatedWith (style.capRim, 0.3f),
                             c.x + faceR, c.y, true);
        g.setGradientFill (face);
        g.fillPath (disc (c, faceR));
    }
    // Seeded from size and colour, so each cap has a grain of its own and yet comes out the same
    // on each run.
    juce::Random rng (size * 31 + (int) style.capCentre.getARGB());
    // Draws rings from near the centre to just inside the face's edge. In a picture of 256 pixels
    // they are about 1.08 apart and 0.77 wide, so they almost touch. On a dark cap the opacity
    // varies from 0.0225 to 0.0675.
    for (float r = faceR * 0.1f; r < faceR * 0.98f; r += s * 0.0042f)
    {
        const bool lighter = rng.nextBool();
        g.setColour ((lighter ? juce::Colours::white : juce::Colours::black)
                         .withAlpha ((style.lightCap ? 0.03f : 0.045f) * (0.5f + rng.nextFloat())));
        g.strokePath (disc (c, r), PathStrokeType (s * 0.003f));
    }
    g.setColour (juce::Colours::white.withAlpha (style.lightCap ? 0.85f : 0.3f));
    g.strokePath (disc (c, faceR), PathStrokeType (s * 0.006f));
    g.setColour (juce::Colours::black.withAlpha (style.lightCap ? 0.16f : 0.3f));
    // A dark line right outside the bright one sharpens the edge between face and chamfer.
    g.strokePath (disc (c, faceR + s * 0.006f), PathStrokeType (s * 0.004f));

    // Pointer: on the outer part of the face, clear of the value text while
    // the knob stands near 12 o'clock. Turned further, where it would near the
    // text, the look-and-feel fades it out (KnobArt.h).
    {
        const auto ptr = markPath (c, s, KnobArt::pointer);
        g.setColour (juce::Colours::black.withAlpha (style.lightCap ? 0.18f : 0.45f));
        g.fillPath (ptr, AffineTransform::translation (0.0f, s * KnobArt::pointerShadowDrop));
        g.setColour (style.pointer);
        g.fillPath (ptr);
    }
    return img;
}

//==============================================================================
// Slider thumbs: drawn at twice the size the editor shows them.

// The cap fills capHeight pixels below capTop (the rest of the picture stays
// clear), so the editor's caption under a fader is never covered.
Image drawFaderThumb (int w, int h, Colour bodyTop, Colour bodyBottom, Colour line, int ridges, float capTop, float capHeight)
{
    Image img (Image::ARGB, w, h, true, juce::SoftwareImageType());
    Graphics g (img);
    // The cap leaves 6 % of the width free on either side for the shadow: 4.8 pixels of a picture
    // 80 wide.
    const auto r = Rectangle<float> ((float) w * 0.06f, capTop, (float) w * 0.88f, capHeight);
    const float radius = juce::jmin (r.getWidth(), r.getHeight()) * 0.16f;
    const auto shape = roundedRect (r, radius);

    dropShadow (g, shape, 1.0f, juce::Colours::black.withAlpha (0.9f), 3.0f, { 0.0f, 2.0f });
    g.setGradientFill (ColourGradient (bodyTop, 0.0f, r.getY(), bodyBottom, 0.0f, r.getBottom(), false));
    g.fillPath (shape);

    // Grip ridges above and below the centre line.
    const float cy = r.getCentreY();
    // The ridges scale with the cap's height. For a cap of 44 pixels the step is 3.74 and the
    // first ridge lies 1.4 steps, or 5.2 pixels, from the centre, clear of the index line.
    const float step = r.getHeight() * 0.085f;
    for (int i = 1; i <= ridges; ++i)
        for (int side = -1; side <= 1; side += 2)
        {
            // The positions are mirrored about the centre, but the light line is below the dark
            // one on both halves, because the light comes from above in either case.
            const float y = cy + (float) side * ((float) i * step + step * 0.4f);
            g.setColour (juce::Colours::black.withAlpha (0.28f));
            g.fillRect (Rectangle<float> (r.getX() + 3.0f, y, r.getWidth() - 6.0f, 1.2f));
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (Rectangle<float> (r.getX() + 3.0f, y + 1.2f, r.getWidth() - 6.0f, 1.0f));
        }

    // Edge light.
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.strokePath (roundedRect (r.reduced (1.0f), radius - 1.0f), PathStrokeType (1.0f),
                  AffineTransform::translation (0.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (shape, PathStrokeType (1.0f));

    // Index line at the value position (the thumb's centre).
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (Rectangle<float> (r.getX() + 1.5f, cy - 1.0f, r.getWidth() - 3.0f, 3.5f));
    g.setColour (line);
    // Three pixels high and centred on the cap's middle. drawFaderSlot puts its marks at the
    // heights of the cap's centre, so this line is what one reads against the scale.
    g.fillRect (Rectangle<float> (r.getX() + 1.5f, cy - 1.5f, r.getWidth() - 3.0f, 3.0f));
    return img;
}

Image drawClipThumb (int w, int h)
{
    Image img (Image::ARGB, w, h, true, juce::SoftwareImageType());
    Graphics g (img);
    // Shifted up by 1.5 pixels to leave more room for the shadow below. In a picture of 48 x 78
    // the thumb is 38 x 68 and runs from 3.5 to 71.5.
    const auto r = Rectangle<float> ((float) w, (float) h).reduced (5.0f, 5.0f).translated (0.0f, -1.5f);
    const auto shape = roundedRect (r, 7.0f);

    dropShadow (g, shape, 1.0f, juce::Colours::black.withAlpha (0.9f), 3.5f, { 0.0f, 2.5f });
    g.setGradientFill (ColourGradient (Colour (0xfffaf8f2), 0.0f, r.getY(), Colour (0xffcfc9b9), 0.0f, r.getBottom(), false));
    g.fillPath (shape);

    // Side grooves for grip.
    for (int i = 0; i < 3; ++i)
    {
        // Three grooves from each end, 4 pixels apart: at 11.5, 15.5 and 19.5 from the top and,
        // mirrored, at 63.5, 59.5 and 55.5. The middle stays smooth.
        const float y = r.getY() + 8.0f + (float) i * 4.0f;
        for (float yy : { y, r.getBottom() - 8.0f - (float) i * 4.0f })
        {
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.fillRect (Rectangle<float> (r.getX() + 4.0f, yy, r.getWidth() - 8.0f, 1.2f));
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.fillRect (Rectangle<float> (r.getX() + 4.0f, yy + 1.2f, r.getWidth() - 8.0f, 0.8f));
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.strokePath (roundedRect (r.reduced (1.0f), 6.0f), PathStrokeType (1.0f));
    g.setColour (Colour (0xff2a2622).withAlpha (0.8f));
    g.strokePath (shape, PathStrokeType (1.0f));

    // Index line at the thumb's centre.
    g.setColour (colours::accentRed);
    g.fillRoundedRectangle (Rectangle<float> (r.getCentreX() - 1.75f, r.getY() + 5.0f, 3.5f, r.getHeight() - 10.0f), 1.75f);
    return img;
}

//==============================================================================
// Layout reference sheet: the editor at 3x on a design grid with every control's
// bounds marked and named.

Image drawGrid (const Image& bg)
{
    constexpr int w = 2470, h = 1634;
    constexpr float k = 3.0f;
    Image img (Image::ARGB, w, h, true, juce::SoftwareImageType());
    Graphics g (img);
    g.fillAll (Colour (0xff15171b));

    // Centres the editor across the sheet: 752 units at 3x are 2256 pixels, which leaves 107 on
    // each side of 2470. Rounding down keeps the grid on whole pixels. The height of 1440 below a
    // top margin of 120 ends at 1560 and leaves 74 for the line at the foot.
    const float ox = std::floor (((float) w - layout::width * k) * 0.5f);
    const float oy = 120.0f;
    // Used for the marked areas. The grid lines and their numbers do the same sum by hand, as they
    // need widths in sheet pixels.
    const auto toSheet = [=] (Rectangle<float> r) { return Rectangle<float> (ox + r.getX() * k, oy + r.getY() * k, r.getWidth() * k, r.getHeight() * k); };

    // Faded preview of the stereo background under the grid.
    {
        Graphics::ScopedSaveState save (g);
        g.setOpacity (0.35f);
        // The background already has 2 pixels per unit, so it is enlarged by 1.5 to reach the
        // sheet's 3.
        g.drawImageTransformed (bg, AffineTransform::scale (k / layout::bgScale).translated (ox, oy));
    }

    // A line every 8 units, with every fourth one stronger and numbered. The loop includes the far
    // edge, where 752 is a multiple of 8 but not of 32, so the right edge has no number.
    for (int x = 0; x <= layout::width; x += 8)
    {
        const bool major = x % 32 == 0;
        g.setColour (Colour (major ? 0x5580b0ff : 0x2280b0ff));
        g.fillRect (Rectangle<float> (ox + (float) x * k - 0.5f, oy, major ? 1.5f : 1.0f, layout::height * k));
        if (major)
            drawText (g, String (x), fontOf (typefaces.medium, 18.0f), Colour (0xff7fa6d9),
                      { ox + (float) x * k - 30.0f, oy - 34.0f, 60.0f, 22.0f }, Justification::centred);
    }
    for (int y = 0; y <= layout::height; y += 8)
    {
        const bool major = y % 32 == 0;
        g.setColour (Colour (major ? 0x5580b0ff : 0x2280b0ff));
        g.fillRect (Rectangle<float> (ox, oy + (float) y * k - 0.5f, layout::width * k, major ? 1.5f : 1.0f));
        if (major)
            drawText (g, String (y), fontOf (typefaces.medium, 18.0f), Colour (0xff7fa6d9),
                      { ox - 70.0f, oy + (float) y * k - 11.0f, 60.0f, 22.0f }, Justification::centredRight);
    }

    struct Marked
    {
        // In layout units, like the table it comes from; it is converted to sheet pixels when
        // drawn, and the printed figures are taken from the unconverted values.
        Rectangle<float> r;
        const char* name;
        Colour colour;
    };
    const Colour control (0xffe5ac15), caption (0xffd368ac), meter (0xff6fd39a), panel (0xff8fb8ff);
    // A control appears on the sheet when it is listed here, so a new one has to be added by hand.
    // Later entries are drawn over earlier ones; the two large panels come last and are fainter,
    // to leave the controls under them readable.
    const Marked items[] = {
        { layout::logoArea, "infoPanelToggle", panel },
        { layout::box (EditorGeometry::TopBar::prevPreset), "<", panel },
        { layout::box (EditorGeometry::TopBar::presetDisplay), "presetDisplay", panel },
        { layout::box (EditorGeometry::TopBar::nextPreset), ">", panel },
        { layout::box (EditorGeometry::TopBar::slotA), "A", panel },
        { layout::box (EditorGeometry::TopBar::slotB), "B", panel },
        { layout::box (EditorGeometry::TopBar::advancedToggle), "+", panel },
        { layout::box (EditorGeometry::TopBar::bypass), "BYP", panel },
        { layout::inputFader, "input", control },
        { layout::outputFader, "output", control },
        { layout::driveKnob, "drive", control },
        { layout::ceilingKnob, "ceiling", control },
        { layout::hpfKnob, "hpf", control },
        { layout::midKnob, "mid", control },
        { layout::sideKnob, "side", control },
        { layout::lpfKnob, "lpf", control },
        { layout::clipModeSlider, "clipMode", control },
        { layout::inLabel, "in", caption },
        { layout::outLabel, "out", caption },
        { layout::driveLabel, "DRIVE", caption },
        { layout::ceilingLabel, "CEILING", caption },
        { layout::midLabel, "mid", caption },
        { layout::sideLabel, "side", caption },
        { layout::clipModeLabel, "clipModeLabel", caption },
        { layout::grMeter, "GR", meter },
        { layout::peakMeter, "PEAK", meter },
        { layout::box (EditorGeometry::advancedPanel), "advancedPanel", panel.withAlpha (0.6f) },
        { layout::box (EditorGeometry::infoPanel), "infoPanel", panel.withAlpha (0.6f) },
    };

    const auto labelFont = fontOf (typefaces.bold, 17.0f);
    for (const auto& item : items)
    {
        const auto r = toSheet (item.r);
        // A light tint of the item's colour marks the area without hiding the grid or any area it
        // overlaps.
        g.setColour (item.colour.withMultipliedAlpha (0.12f));
        g.fillRect (r);
        g.setColour (item.colour);
        g.drawRect (r, 2.0f);
        drawText (g, item.name, labelFont, item.colour, r.reduced (6.0f, 4.0f).withHeight (20.0f), Justification::topLeft);
        // Position and size in layout units, so they can be compared directly with the geometry
        // table.
        drawText (g, String ((int) item.r.getX()) + "," + String ((int) item.r.getY()) + "  " + String ((int) item.r.getWidth())
                         + "x" + String ((int) item.r.getHeight()),
                  fontOf (typefaces.light, 14.0f), item.colour.withMultipliedAlpha (0.85f),
                  r.reduced (6.0f, 4.0f).withTrimmedTop (r.getHeight() - 26.0f), Justification::bottomLeft);
    }

    g.setColour (Colour (0xff7fa6d9));
    g.drawRect (toSheet ({ 0, 0, (float) layout::width, (float) layout::height }), 3.0f);

    drawText (g, "BRASHIVORE", fontOf (typefaces.jost, 46.0f), colours::cream, { ox, 18.0f, 600.0f, 50.0f }, Justification::centredLeft);
    // The figures in this line are typed in, not computed. They have to be changed along with the
    // editor's size, the grid's steps or the sheet's scale.
    drawText (g, "editor layout 752 x 480 units  |  grid 8 / 32  |  sheet 3x", fontOf (typefaces.medium, 20.0f),
              Colour (0xff9aa3b0), { ox + 330.0f, 26.0f, 1200.0f, 36.0f }, Justification::centredLeft);
    drawText (g, "Tobrek", fontOf (typefaces.bold, 22.0f, 0.2f), Colour (0xff9aa3b0),
              { ox, (float) h - 60.0f, layout::width * k, 30.0f }, Justification::centredRight);
    return img;
}


//==============================================================================
// Preview: the artwork composed roughly as the editor shows it (knobs at sample
// values, captions in the editor's fonts and colours, a few lit LEDs, the top
// bar), so the look can be judged without building the plug-in.

void drawKnobImage (Graphics& g, const Image& img, Rectangle<float> box, float position)
{
    const float iw = (float) img.getWidth(), ih = (float) img.getHeight();
    const float angle = layout::knobStartAngle + position * (layout::knobEndAngle - layout::knobStartAngle);
    // The order matters: the picture's centre is moved to the origin first, so that scaling and
    // turning happen about it, and the result is then moved to the box's centre. The smaller of
    // the two ratios keeps the picture undistorted if the box is not square.
    g.drawImageTransformed (img, AffineTransform::translation (-iw / 2, -ih / 2)
                                     .scaled (juce::jmin (box.getWidth() / iw, box.getHeight() / ih))
                                     .rotated (angle)
                                     .translated (box.getCentre()));
}

// The four flags choose which corners are round, so that buttons standing side by side can be
// drawn as one bar with round ends.
void drawBarButton (Graphics& g, Rectangle<float> r, const String& text, const Font& font, Colour fill, Colour textColour,
                    bool tl, bool tr, bool bl, bool br, float radius)
{
    Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, tl, tr, bl, br);
    g.setColour (fill);
    g.fillPath (p);
    drawText (g, text, font, textColour, r, Justification::centred);
}

// The pictures are fetched with at(), which throws if a name is missing, so main has to draw the
// artwork first. The names there and here must agree to the letter.
Image drawPreview (bool mono, const std::map<String, Image>& art, float drive, float ceiling, int clipMode)
{
    Image img (Image::ARGB, layout::width * 2, layout::height * 2, true, juce::SoftwareImageType());
    Graphics g (img);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    // Drawn before the scale is set, because this picture already has the preview's resolution.
    g.drawImageAt (art.at (mono ? "BRASHIVORE_BG_MONO.png" : "BRASHIVORE_BG.png"), 0, 0);
    g.addTransform (AffineTransform::scale (2.0f));

    const Colour plain (0xff383838), lightText (0xfff2f0e9), darkText (0xff1c1c1c);
    const auto f18 = fontOf (typefaces.medium, 18.0f), f17 = fontOf (typefaces.medium, 17.0f), f23 = fontOf (typefaces.medium, 23.0f);
    namespace bar = EditorGeometry::TopBar;
    g.setColour (plain);
    // Fills the whole stretch of the preset bar first, which closes any gap between its three
    // parts.
    g.fillRect (layout::box (bar::prevPreset).getUnion (layout::box (bar::nextPreset)));
    drawBarButton (g, layout::box (bar::prevPreset), "<", f18, plain, lightText, true, false, true, false, 12);
    drawBarButton (g, layout::box (bar::presetDisplay), "Default", f17, plain, lightText, false, false, false, false, 0);
    drawBarButton (g, layout::box (bar::nextPreset), ">", f18, plain, lightText, false, true, false, true, 12);
    drawBarButton (g, layout::box (bar::slotA), "A", f18, plain, lightText, true, false, true, false, 12);
    drawBarButton (g, layout::box (bar::slotB), "B", f18, plain, darkText, false, true, false, true, 12);
    drawBarButton (g, layout::box (bar::advancedToggle), "+", f23, plain, darkText, true, true, true, true, 12);
    drawBarButton (g, layout::box (bar::bypass), "BYP", f18, plain, darkText, true, true, true, true, 12);

    const auto thumb = [&] (const Image& im, Rectangle<float> fader, float pos)
    {
        const float dw = (float) im.getWidth() / 2, dh = (float) im.getHeight() / 2;
        // Position 0 puts the thumb at the bottom of the fader and 1 at its top. For a fader from
        // 100 to 300 with a thumb 40 high, the thumb's top edge goes from 260 to 100, and 0.5
        // gives 180.
        const float bottom = fader.getBottom() - dh;
        g.drawImage (im, Rectangle<float> (fader.getX() + (fader.getWidth() - dw) / 2, bottom + (fader.getY() - bottom) * pos, dw, dh));
    };
    thumb (art.at ("BRASHIVORE_SLIDER_BLUE.png"), layout::inputFader, 0.5f);
    thumb (art.at ("BRASHIVORE_SLIDER_BLUE.png"), layout::outputFader, 0.62f);

    drawKnobImage (g, art.at ("BRASHIVORE_KNOB_RED.png"), layout::driveKnob, drive);
    drawKnobImage (g, art.at ("BRASHIVORE_KNOB_WHITE.png"), layout::ceilingKnob, ceiling);
    drawKnobImage (g, art.at ("BRASHIVORE_KNOB_BLACK.png"), layout::hpfKnob, 0.0f);
    drawKnobImage (g, art.at ("BRASHIVORE_KNOB_BLACK.png"), layout::lpfKnob, 1.0f);
    if (! mono)
    {
        drawKnobImage (g, art.at ("BRASHIVORE_KNOB_BLACK.png"), layout::midKnob, 0.5f);
        drawKnobImage (g, art.at ("BRASHIVORE_KNOB_BLACK.png"), layout::sideKnob, 0.62f);
    }

    {
        const auto& s = layout::clipModeSlider;
        const auto& im = art.at ("BRASHIVORE_SLIDER_WHITE.png");
        const float dw = (float) im.getWidth() / 2, dh = (float) im.getHeight() / 2;
        const float x = s.getX() + layout::clipThumbIndent, w = s.getWidth() - 2 * layout::clipThumbIndent;
        const float pos = x + w * (float) clipMode / (float) (layout::clipModeCount - 1);
        // The steps of drawClipModeTrack again, with half the picture's width as the thumb's
        // width, so that the thumb stands on the mark of its mode.
        const float left = juce::jlimit (x, x + w - dw, pos - dw / 2);
        g.drawImage (im, Rectangle<float> (left, s.getY() + s.getHeight() / 2 - dh / 2, dw, dh));
    }

    const auto jost32 = fontOf (typefaces.jost, 32.0f);
    const Colour red (0xff8e232f);
    drawLabelText (g, "in", f18, juce::Colours::black, layout::inLabel);
    drawLabelText (g, "-2.5dB", f18, juce::Colours::black, layout::outLabel);
    drawLabelText (g, "DRIVE", jost32, red, layout::driveLabel);
    drawLabelText (g, "CEILING", jost32, red, layout::ceilingLabel);
    // The mode is clamped before it is used as an index, which keeps an out-of-range number from
    // reading past the names.
    drawLabelText (g, String (ClipModes::names[(size_t) ClipModes::clamp (clipMode)]).toUpperCase(), jost32, red,
                   layout::clipModeLabel);
    if (! mono)
    {
        drawLabelText (g, "mid", f18, juce::Colours::black, layout::midLabel);
        drawLabelText (g, "side", f18, juce::Colours::black, layout::sideLabel);
    }
    // Value overlay as shown while the drive knob is touched.
    drawText (g, String (juce::roundToInt (drive * 100.0f)) + "%", fontOf (typefaces.jost, 32.0f), colours::cream,
              { layout::driveKnob.getX(), layout::driveKnob.getCentreY() - 19.0f, layout::driveKnob.getWidth(), 38.0f },
              Justification::centred);

    const auto leds = [&] (Rectangle<float> meter, bool peak, int lit)
    {
        const auto cells = ledCells (meter, peak);
        for (int col = 0; col < 2; ++col)
            for (int i = 0; i < layout::ledCount; ++i)
            {
                const auto cell = cells[(size_t) (col * layout::ledCount + i)].reduced (0.08f);
                g.setColour (Colour (0xff231f20).withAlpha ((juce::uint8) 0xe6));
                g.fillEllipse (cell);
                // The right column lights one LED fewer than the left, so the two channels do not
                // look like copies: 13 gives 13 and 12.
                if (i < lit - col)
                {
                    // Gain reduction has a single colour. On the peak meter LEDs 0 to 10 are
                    // cream, 11 to 13 amber and those from 14 on red, so with 13 lit the left
                    // column ends in two amber ones.
                    const Colour c = ! peak ? Colour (0xffe8e4d6) : i >= 14 ? Colour (0xff8e232f) : i >= 11 ? Colour (0xffe5ac15) : Colour (0xffe8e4d6);
                    g.setColour (c);
                    g.fillEllipse (cell);
                }
            }
    };
    leds (layout::grMeter, false, 5);
    leds (layout::peakMeter, true, 13);
    return img;
}

// Every knob and thumb at full pixel size on a panel-coloured sheet.
Image drawPartsSheet (const std::map<String, Image>& art)
{
    const char* names[] = { "BRASHIVORE_KNOB_RED.png", "BRASHIVORE_KNOB_WHITE.png", "BRASHIVORE_KNOB_BLACK.png",
                            "brashivore_KNOB_ORANGE.png", "BRASHIVORE_SLIDER_BLUE.png", "brashivore_SLIDER.png",
                            "BRASHIVORE_SLIDER_WHITE.png" };
    // The width is fixed. The seven parts take 976 pixels, their gaps 84 and the left margin 10,
    // which makes 1070 of 1100; another part needs a wider sheet.
    Image img (Image::ARGB, 1100, 300, true, juce::SoftwareImageType());
    Graphics g (img);
    g.fillAll (Colour (0xff2a2b2e));
    float x = 10.0f;
    for (auto* n : names)
    {
        const auto& im = art.at (n);
        g.drawImageAt (im, (int) x, 150 - im.getHeight() / 2);
        x += (float) im.getWidth() + 14.0f;
    }
    return img;
}

//==============================================================================
bool writePng (const Image& img, const juce::File& file)
{
    // A JUCE file stream continues at the end of an existing file. Without the deletion the new
    // picture would be added after the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    const bool ok = png.writeImageToStream (img, out);
    // Buffered data may fail to reach the disk as late as this, so the stream's status is asked
    // for after the flush.
    out.flush();
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFileName() << " (" << img.getWidth() << " x "
              << img.getHeight() << ")\n";
    return ok && ! out.getStatus().failed();
}

} // namespace

// Works in three stages: read the arguments and load the fonts, draw all artwork into memory, then
// write either the previews or the images. The exit code is 0 when everything was written and 1
// otherwise, so a script can rely on it.
int main (int argc, char* argv[])
{
    // ArtGen [resources folder] [--preview folder]
    juce::File resources (ARTGEN_RESOURCES_DIR);
    // Stays an empty File unless a preview is asked for; that is how the end of this function
    // tells the two kinds of run apart.
    juce::File previewFolder;
    for (int i = 1; i < argc; ++i)
    {
        const String arg (argv[i]);
        // The check for a following argument keeps the step to argv[++i] inside the array. Folders
        // are resolved against the working directory, and an absolute path is taken as it is.
        if (arg == "--preview" && i + 1 < argc)
            previewFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            resources = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }
    if (! typefaces.load (resources.getChildFile ("fonts")))
    {
        std::cerr << "fonts missing: run resources/fonts/fetch-fonts.sh first\n";
        return 1;
    }

    const auto images = resources.getChildFile ("images");
    // Succeeds as well when the folder is already there.
    if (! images.createDirectory())
        return 1;

    const KnobStyle red { Colour (0xffa32c39), Colour (0xff6a1720), Colour (0xfff2ede0), false };
    const KnobStyle white { Colour (0xfff3f0e7), Colour (0xffcbc5b6), colours::accentRed, true };
    const KnobStyle black { Colour (0xff36373b), Colour (0xff18191b), Colour (0xffe8e4d6), false };
    const KnobStyle orange { Colour (0xffe58a2a), Colour (0xffa9521a), Colour (0xff1c1c1c), false };

    // Maps file names to pictures. The loop at the end writes each entry under its key, so adding
    // a picture here is enough to have it written.
    std::map<String, Image> art;
    art["BRASHIVORE_BG.png"] = drawBackground (false);
    art["BRASHIVORE_BG_MONO.png"] = drawBackground (true);
    art["BRASHIVORE_KNOB_RED.png"] = drawKnob (256, red);
    art["BRASHIVORE_KNOB_WHITE.png"] = drawKnob (256, white);
    art["BRASHIVORE_KNOB_BLACK.png"] = drawKnob (128, black);
    art["brashivore_KNOB_ORANGE.png"] = drawKnob (128, orange);
    // Thumbs are double resolution: the cap of the faders' thumb as EditorGeometry places it.
    constexpr float capTop = 2.0f * (float) EditorGeometry::faderCapInset;
    // Goes with capTop above: both are layout values doubled to the thumb's pixels, which keeps
    // the drawn cap where drawFaderSlot expects it.
    constexpr float capHeight = 2.0f * (float) EditorGeometry::faderCapHeight;
    art["BRASHIVORE_SLIDER_BLUE.png"] = drawFaderThumb (80, 2 * EditorGeometry::faderThumbHeight, Colour (0xff5a8fce),
                                                        Colour (0xff2a568f), Colour (0xfff4f1e8), 2, capTop, capHeight);
    // This thumb has fixed measures instead of the table's: a cap of 44 pixels in a picture of 48,
    // with 2 free above and below.
    art["brashivore_SLIDER.png"] = drawFaderThumb (80, 48, Colour (0xff4a4b50), Colour (0xff1e1f22), Colour (0xfff4f1e8), 1,
                                                   2.0f, 44.0f);
    art["BRASHIVORE_SLIDER_WHITE.png"] = drawClipThumb (48, 78);
    // Needs the finished stereo background, which it shows faded under the grid, so it comes after
    // that one.
    art["BRASHIVORE GRID.png"] = drawGrid (art["BRASHIVORE_BG.png"]);

    bool ok = true;
    if (previewFolder != juce::File())
    {
        ok &= previewFolder.createDirectory().wasOk();
        // The call stands on the right of &=, so each picture is tried even when an earlier one
        // failed, and a single failure is still remembered.
        ok &= writePng (drawPreview (false, art, 0.42f, 0.8f, 2), previewFolder.getChildFile ("preview-stereo.png"));
        ok &= writePng (drawPreview (true, art, 0.9f, 0.35f, 7), previewFolder.getChildFile ("preview-mono.png"));
        ok &= writePng (drawPartsSheet (art), previewFolder.getChildFile ("preview-parts.png"));
        // A preview run ends here and leaves the images in the resources folder as they were.
        return ok ? 0 : 1;
    }

    for (const auto& [name, image] : art)
        ok &= writePng (image, images.getChildFile (name));
    return ok ? 0 : 1;
}
