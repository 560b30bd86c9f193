/*
 * Reads screen areas from the X server into JUCE images and measures how images differ. A grab
 * clips the area to the screen, fetches the raw pixels and converts them with the server's colour
 * masks. The comparison functions need no X connection and work on any JUCE images. Bad input
 * gives fixed results instead of errors: a null image, the largest difference, or a brightness of
 * 0.
 */
#include "ScreenProbe.h"

#include "XLibrary.h"

#include <cstdlib>

namespace e2e
{
struct ScreenProbe::Impl
{
    XConnection connection;
};

ScreenProbe::ScreenProbe() : impl (std::make_unique<Impl>()) {}
ScreenProbe::~ScreenProbe() = default;

bool ScreenProbe::isAvailable() const noexcept { return impl->connection.get() != nullptr; }

juce::Rectangle<int> ScreenProbe::screenBounds() const
{
    auto* d = impl->connection.get();
    if (d == nullptr)
        return {};
    const auto& x = impl->connection.x();
    const int screen = x.defaultScreen (d);
    return { 0, 0, x.displayWidth (d, screen), x.displayHeight (d, screen) };
}

juce::Image ScreenProbe::grab (juce::Rectangle<int> area) const
{
    auto* d = impl->connection.get();
    // XGetImage fails with an X error for an area reaching off the screen, hence the clipping.
    // Without a connection screenBounds() is empty, so the area becomes empty as well.
    area = area.getIntersection (screenBounds());
    if (d == nullptr || area.isEmpty())
        return {};

    XImage* shot = impl->connection.x().getImage (d, impl->connection.root(), area.getX(), area.getY(),
                                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                                                  AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};

    // Not cleared first, because the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        // The block ends the write access before the image is handed out.
        juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        const auto channel = [] (unsigned long pixel, unsigned long mask) {
            // A zero mask has no lowest bit, and the search below would never end.
            if (mask == 0)
                return (juce::uint8) 0;
            int shift = 0;
            while (((mask >> shift) & 1u) == 0)
                ++shift;
            const auto max = (double) (mask >> shift);
            // Scales the channel to 0..255 whatever its width. With a red mask of 0xF800 the shift
            // is 11 and max is 31, so a raw 31 gives 255 and a raw 16 gives 132.
            return (juce::uint8) juce::roundToInt (255.0 * (double) ((pixel & mask) >> shift) / max);
        };
        for (int y = 0; y < area.getHeight(); ++y)
            for (int xPos = 0; xPos < area.getWidth(); ++xPos)
            {
                // XGetPixel and XDestroyImage are macros that call through pointers inside the
                // XImage, so they need no entry in XLibrary.
                const auto pixel = XGetPixel (shot, xPos, y);
                out.setPixelColour (xPos, y,
                                    juce::Colour (channel (pixel, shot->red_mask), channel (pixel, shot->green_mask),
                                                  channel (pixel, shot->blue_mask)));
            }
    }
    // The XImage belongs to the caller and JUCE has its own copy of the pixels by now.
    XDestroyImage (shot);
    return image;
}

juce::Image ScreenProbe::grabScreen() const { return grab (screenBounds()); }

namespace
{
template <typename Fn>
void forEachPixelPair (const juce::Image& a, const juce::Image& b, Fn&& fn)
{
    // Both images must have the same size: b is read at a's coordinates. The callers check this
    // first.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            fn (da.getPixelColour (x, y), db.getPixelColour (x, y));
}

int channelDifference (juce::Colour p, juce::Colour q, int which)
{
    const auto c = [which] (juce::Colour col) {
        return which == 0 ? (int) col.getRed() : which == 1 ? (int) col.getGreen() : (int) col.getBlue();
    };
    return std::abs (c (p) - c (q));
}
} // namespace

double meanDifference (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 255.0;
    double sum = 0.0;
    forEachPixelPair (a, b, [&] (juce::Colour p, juce::Colour q) {
        for (int ch = 0; ch < 3; ++ch)
            sum += channelDifference (p, q, ch);
    });
    // Three channels per pixel: in a two-pixel image where one red value differs by 30, the mean
    // is 30 / 6 = 5.
    const auto count = 3.0 * (double) a.getWidth() * (double) a.getHeight();
    return count > 0.0 ? sum / count : 0.0;
}

double changedFraction (const juce::Image& a, const juce::Image& b, int threshold)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;
    double changed = 0.0;
    forEachPixelPair (a, b, [&] (juce::Colour p, juce::Colour q) {
        const auto largest = juce::jmax (channelDifference (p, q, 0), channelDifference (p, q, 1), channelDifference (p, q, 2));
        // Strictly greater: at the default threshold of 24 a difference of 24 is unchanged and 25
        // is changed. The largest channel decides, so a change in blue alone counts in full.
        if (largest > threshold)
            changed += 1.0;
    });
    const auto count = (double) a.getWidth() * (double) a.getHeight();
    return count > 0.0 ? changed / count : 0.0;
}

double meanBrightness (const juce::Image& image)
{
    if (! image.isValid() || image.getWidth() * image.getHeight() == 0)
        return 0.0;
    double sum = 0.0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            sum += ((double) c.getRed() + (double) c.getGreen() + (double) c.getBlue()) / 3.0;
        }
    return sum / ((double) image.getWidth() * (double) image.getHeight());
}

juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (! image.isValid() || area.isEmpty())
        return {};
    // A clipped image still shares the original's pixels; the copy makes the crop independent of
    // it.
    return image.getClippedImage (area).createCopy();
}

juce::File keepShot (const juce::Image& image, const juce::String& name)
{
    const char* folder = std::getenv ("BRASHIVORE_E2E_SHOTS");
    // Keeping shots is optional: an unset or empty variable gives an empty File, not a failure.
    if (folder == nullptr || *folder == 0 || ! image.isValid())
        return {};
    // A relative folder is taken from the working directory, and an absolute path stands as it is.
    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (folder));
    if (! dir.isDirectory())
        return {};
    auto file = dir.getChildFile (juce::File::createLegalFileName (name) + ".png");
    // FileOutputStream appends to an existing file, so an old shot has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return {};
    return file;
}
} // namespace e2e
