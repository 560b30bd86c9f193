#pragma once

// Shared by the dialog tests: a parent that shows dialogs (what the editor
// will be), key dispatch as the window does it, and fade control.
#include "state/EmbeddedResources.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/DialogParent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/ModalLayerStack.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dialog_test
{
class TestDialogParent : public juce::Component, public TobDialog::DialogParent
{
public:
    TestDialogParent() { setSize (752, 480); }

    ~TestDialogParent() override
    {
        destroying = true;
        layers.deleteAllWithoutResults();
    }

    TobDialog::ModalLayerStack& getModalLayerStack() noexcept override { return layers; }
    bool isBeingDestroyed() const noexcept override { return destroying; }
    void restackOverlays() override { ++restacks; }
    void refreshBypassOverlay() override { ++bypassRefreshes; }

    TobDialog::EmbeddedDialogHost* top() const
    {
        const auto& l = layers.getModalLayers();
        return l.empty() ? nullptr : l.back().get();
    }

    int restacks = 0;
    int bypassRefreshes = 0;
    bool destroying = false;
    TobDialog::ModalLayerStack layers { *this, *this };
};

// The editor's background art (752 x 480 units, drawn from the 2x image).
class BackgroundParent : public TestDialogParent
{
public:
    BackgroundParent()
    {
        int size = 0;
        if (const char* data = findEmbeddedResource ("BRASHIVORE_BG_png", size))
            background = juce::ImageCache::getFromMemory (data, size);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff101012));
        if (background.isValid())
            g.drawImageTransformed (background, juce::AffineTransform::scale (0.5f));
    }

    juce::Image background;
};

// A key press as the window delivers it: to target first, then up its parents
// until one uses it (key listeners first, as JUCE's peer does).
inline bool sendKey (juce::Component& target, const juce::KeyPress& key)
{
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return true;
    return false;
}

inline juce::KeyPress returnKey (juce::ModifierKeys mods = {}) { return { juce::KeyPress::returnKey, mods, 0 }; }
inline juce::KeyPress escapeKey() { return juce::KeyPress (juce::KeyPress::escapeKey); }
inline juce::ModifierKeys ctrl() { return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier); }

// Runs a host's fade to its end as if 250 ms had passed (the host may be deleted).
inline void finishFade (Tobrek::ui::ModalTransitionHost& host)
{
    host.advanceFade (host.getFadeStartMs() + TobDialog::Layout::fadeMs);
}

// Finishes every running fade of the parent's hosts, oldest first.
inline void finishAllFades (TestDialogParent& parent)
{
    std::vector<juce::Component::SafePointer<TobDialog::EmbeddedDialogHost>> hosts;
    for (auto& h : parent.layers.getModalLayers())
        hosts.emplace_back (h.get());
    for (auto& h : hosts)
        if (auto* host = h.getComponent(); host != nullptr && host->isFading())
            finishFade (*host);
}

inline juce::Point<float> centreIn (juce::Component& parent, juce::Component& c)
{
    return parent.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
}
} // namespace dialog_test
