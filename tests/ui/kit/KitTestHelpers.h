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
// without the keyboard focus draws none) that are ink by isInk and lie under
// the caret at its current position. -1 when the field shows no caret.
inline int inkUnderCaret (juce::TextEditor& field, const juce::Image& text, float scale,
                          const std::function<bool (juce::Colour)>& isInk)
{
    const auto caret = caretBounds (field).getIntersection (field.getLocalBounds());
    if (caret.isEmpty())
        return -1;
    const auto area = (caret.toFloat() * scale).getSmallestIntegerContainer().getIntersection (text.getBounds());
    int covered = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            covered += isInk (text.getPixelAt (x, y)) ? 1 : 0;
    return covered;
}

// Screen columns left clear between the caret of `field` at its current
// position and the nearest ink of its text on one side (towardsLeft: the text
// before the caret), as `top` shows them: `withText` and `withoutText` are
// snapshots of `area` of `top` (a component drawn at its own size, holding the
// field through any scaling) with the field's text and with it empty, the
// field unfocused so that neither shows the caret. A column counts as ink
// where the two differ by more than an eighth over the caret's rows, and as
// caret where the caret covers more than an eighth of it. -1 when the field
// shows no caret; the columns to the snapshot's edge when there is no ink.
inline int clearColumnsBesideCaret (juce::Component& top, juce::Rectangle<int> area, const juce::Image& withText,
                                    const juce::Image& withoutText, juce::TextEditor& field, bool towardsLeft)
{
    auto* caret = findCaret (field);
    if (caret == nullptr || caret->getBounds().isEmpty())
        return -1;
    const auto onScreen = [&] (float x, float y) { return top.getLocalPoint (caret, juce::Point<float> (x, y)) - area.getPosition().toFloat(); };
    const auto from = onScreen (0.0f, 0.0f), to = onScreen ((float) caret->getWidth(), (float) caret->getHeight());
    const auto caretArea = juce::Rectangle<float> (from, to);

    constexpr float faint = 0.125f;
    const auto caretCovers = [&] (int x) {
        return juce::jmin ((float) x + 1.0f, caretArea.getRight()) - juce::jmax ((float) x, caretArea.getX()) > faint;
    };
    const int firstRow = juce::jmax (0, (int) std::floor (caretArea.getY()));
    const int endRow = juce::jmin (withText.getHeight(), (int) std::ceil (caretArea.getBottom()));
    const auto inkInColumn = [&] (int x) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const auto p = withText.getPixelAt (x, y), q = withoutText.getPixelAt (x, y);
            const int diff = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            if ((float) diff > faint * 255.0f)
                return true;
        }
        return false;
    };

    const int step = towardsLeft ? -1 : 1;
    int x = towardsLeft ? (int) std::ceil (caretArea.getRight()) - 1 : (int) std::floor (caretArea.getX());
    while (x >= 0 && x < withText.getWidth() && caretCovers (x))
        x += step;
    int clear = 0;
    for (; x >= 0 && x < withText.getWidth() && ! inkInColumn (x); x += step)
        ++clear;
    return clear;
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
