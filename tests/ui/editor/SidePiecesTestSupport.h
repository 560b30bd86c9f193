#pragma once

// Stand-ins for the editor around the side pieces under test: its background
// and look-and-feel, and a plain panel that looks like the editor's panels.
#include "state/EmbeddedResources.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/kit/GlobalLookAndFeelScope.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/TobKorvelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sidepieces_test
{
inline juce::Rectangle<int> rect (EditorGeometry::Box b)
{
    return { b.x, b.y, b.w, b.h };
}

// The editor's background and look-and-feel at its base size: the children
// under test inherit the knob art and the embedded fonts as in the editor.
class Backdrop : public juce::Component
{
public:
    Backdrop()
    {
        int size = 0;
        if (const auto* data = findEmbeddedResource ("BRASHIVORE_BG_png", size))
            background = juce::ImageCache::getFromMemory (data, size);
        look.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
        setLookAndFeel (&look);
        setSize (EditorGeometry::width, EditorGeometry::height);
        setOpaque (true);
    }

    ~Backdrop() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        if (background.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (background, juce::AffineTransform::scale (0.5f));
        }
    }

    bool hasBackground() const { return background.isValid(); }

private:
    Tobrek::ui::GlobalLookAndFeelScope fonts;
    TobKorvelLookAndFeel look;
    juce::Image background;
};

// The editor's panel look: the standard raised panel, catching every click.
class Panel : public juce::Component
{
public:
    Panel() { setOpaque (false); }
    void paint (juce::Graphics& g) override { drawSoftShadow (g, standardPanelStyle(), getLocalBounds().toFloat()); }
    bool hitTest (int, int) override { return true; }
};
} // namespace sidepieces_test
