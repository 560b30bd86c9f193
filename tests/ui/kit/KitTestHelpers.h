#pragma once

// Small helpers shared by the kit's tests: pixel searches in rendered images
// and a real desktop window (the test runs under an X server) into which mouse
// events are fed through JUCE's own dispatch.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace kit_test
{
// Bounding box of the pixels whose alpha is above alphaThreshold (empty if none).
inline juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold = 0)
{
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() > alphaThreshold)
            {
                x0 = juce::jmin (x0, x); y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x); y1 = juce::jmax (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& pred)
{
    int n = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += pred (data.getPixelColour (x, y)) ? 1 : 0;
    return n;
}

// Largest difference of any channel between two images of one size.
inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()));
            worst = juce::jmax (worst, std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}

// The caret component of a text field (null when it has none).
inline juce::Component* findCaret (juce::Component& field)
{
    if (dynamic_cast<juce::CaretComponent*> (&field) != nullptr)
        return &field;
    for (auto* child : field.getChildren())
        if (auto* found = findCaret (*child))
            return found;
    return nullptr;
}

// The caret of a text field, in the field's coordinates (empty when it has none).
inline juce::Rectangle<int> caretBounds (juce::TextEditor& field)
{
    auto* caret = findCaret (field);
    return caret != nullptr ? field.getLocalArea (caret, caret->getLocalBounds()) : juce::Rectangle<int> {};
}

// The pixels of `text` (the field drawn at `scale`, without its caret: a field
// without the keyboard focus draws none) that are ink by isInk and that the
// caret paints over at its current position. -1 when the field shows no caret.
inline int inkUnderCaret (juce::TextEditor& field, const juce::Image& text, float scale,
                          const std::function<bool (juce::Colour)>& isInk)
{
    auto* caret = findCaret (field);
    const auto bounds = caretBounds (field);
    if (caret == nullptr || bounds.getIntersection (field.getLocalBounds()).isEmpty())
        return -1;
    // The caret drawn on its own, where it stands: what it paints, not only its box.
    const auto painted = caret->createComponentSnapshot (caret->getLocalBounds(), true, scale);
    const auto origin = (bounds.getPosition().toFloat() * scale).roundToInt();
    int covered = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
        {
            const auto at = origin + juce::Point<int> (x, y);
            if (painted.getPixelAt (x, y).getAlpha() > 0 && text.getBounds().contains (at)
                && field.getLocalBounds().toFloat().contains (at.toFloat() / scale))
                covered += isInk (text.getPixelAt (at.x, at.y)) ? 1 : 0;
        }
    return covered;
}

// Where two images of one size differ by more than `threshold` in any channel:
// a mask, opaque there and clear elsewhere.
inline juce::Image differenceMask (const juce::Image& a, const juce::Image& b, int threshold)
{
    juce::Image mask (juce::Image::ARGB, a.getWidth(), a.getHeight(), true);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int diff = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            if (diff > threshold)
                mask.setPixelAt (x, y, juce::Colours::white);
        }
    return mask;
}

// A difference of more than a quarter: ink or caret, not the fringe of either.
constexpr int clearlyDrawn = 64;

// The pixels the text of `field` inks, as `top` shows `area` of itself: the
// picture with the text against the same picture with the text's colour made
// transparent (nothing moves or scrolls), the caret hidden in both.
inline juce::Image textInkIn (juce::Component& top, juce::Rectangle<int> area, juce::TextEditor& field)
{
    auto* caret = findCaret (field);
    const bool caretWasVisible = caret != nullptr && caret->isVisible();
    if (caret != nullptr)
        caret->setVisible (false);
    const auto colour = field.findColour (juce::TextEditor::textColourId);
    const auto withText = top.createComponentSnapshot (area);
    field.applyColourToAllText (juce::Colours::transparentBlack, false);
    const auto withoutText = top.createComponentSnapshot (area);
    field.applyColourToAllText (colour, false);
    if (caret != nullptr)
        caret->setVisible (caretWasVisible);
    return differenceMask (withText, withoutText, clearlyDrawn);
}

// The pixels the caret of `field` paints at its current position, as `top`
// shows `area` of itself: drawn for the picture whether or not it is blinking
// on, in a colour no text here uses so that it also shows where it lies over
// ink. Null when the field has no caret.
inline juce::Image caretPaintIn (juce::Component& top, juce::Rectangle<int> area, juce::TextEditor& field,
                                 int threshold = clearlyDrawn)
{
    auto* caret = findCaret (field);
    if (caret == nullptr)
        return {};
    const bool wasVisible = caret->isVisible();
    const auto colour = field.findColour (juce::CaretComponent::caretColourId);
    caret->setVisible (false);
    const auto without = top.createComponentSnapshot (area);
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffff00ff));
    caret->setVisible (true);
    const auto with = top.createComponentSnapshot (area);
    field.setColour (juce::CaretComponent::caretColourId, colour);
    caret->setVisible (wasVisible);
    return differenceMask (with, without, threshold);
}

// Screen columns left clear between the caret of `field` at its current
// position and the nearest ink of its text on one side (towardsLeft: the text
// before the caret), as `top` shows them: `withText` and `withoutText` are
// snapshots of `area` of `top` (a component drawn at its own size, holding the
// field through any scaling) with the field's text and without it, the
// field unfocused so that neither shows the caret. A column counts as ink
// where the two differ by more than an eighth over the rows the caret is drawn
// on, and as caret where the caret paints more than an eighth of a pixel. -1
// when the field shows no caret; noInkBesideCaret when no ink lies on that
// side (the text was not drawn), so that a measure taken from nothing never passes.
constexpr int noInkBesideCaret = -2;
inline int clearColumnsBesideCaret (juce::Component& top, juce::Rectangle<int> area, const juce::Image& withText,
                                    const juce::Image& withoutText, juce::TextEditor& field, bool towardsLeft)
{
    constexpr int faint = 255 / 8;
    const auto caretArea = paintedBounds (caretPaintIn (top, area, field, faint));
    if (caretArea.isEmpty())
        return -1;

    const auto inkInColumn = [&] (int x) {
        for (int y = caretArea.getY(); y < caretArea.getBottom(); ++y)
        {
            const auto p = withText.getPixelAt (x, y), q = withoutText.getPixelAt (x, y);
            const int diff = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            if (diff > faint)
                return true;
        }
        return false;
    };

    const int step = towardsLeft ? -1 : 1;
    int x = towardsLeft ? caretArea.getX() - 1 : caretArea.getRight();
    int clear = 0;
    for (; x >= 0 && x < withText.getWidth() && ! inkInColumn (x); x += step)
        ++clear;
    return x >= 0 && x < withText.getWidth() ? clear : noInkBesideCaret;
}

// Pixels set in both masks.
inline int overlap (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
            n += a.getPixelAt (x, y).getAlpha() > 0 && b.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

inline juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// A top-level window on the desktop holding one component; mouse events go
// through the window's peer exactly as the system's would.
class DesktopHost
{
public:
    DesktopHost (juce::Component& content, int width, int height)
    {
        window.setBounds (100, 100, width, height);
        window.addAndMakeVisible (content);
        content.setBounds (0, 0, width, height);
        window.addToDesktop (0);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    ~DesktopHost()
    {
        window.removeFromDesktop();
        window.removeAllChildren();
    }

    DesktopHost (const DesktopHost&) = delete;
    DesktopHost& operator= (const DesktopHost&) = delete;

    void move (juce::Point<float> p) { send (p, {}); }

    // Press and release at p with the given buttons and keys held on the press.
    void click (juce::Point<float> p, juce::ModifierKeys pressMods)
    {
        move (p);
        send (p, pressMods);
        send (p, pressMods.withoutMouseButtons());
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Component window;

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, ++time);
    }

    juce::int64 time = (juce::int64) juce::Time::getMillisecondCounter();
};
} // namespace kit_test
