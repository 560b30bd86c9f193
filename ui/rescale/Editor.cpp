#include "ui/rescale/Editor.h"

#include "ui/rescale/RescaleLayout.h"

namespace tobRescale
{
namespace
{
SurfaceOptions forWrapperType (SurfaceOptions options, juce::AudioProcessor::WrapperType type)
{
    // JUCE's Standalone window adds its own bar above the editor, so its size
    // never equals the editor's; there the wrapper's own size confirms.
    if (type == juce::AudioProcessor::wrapperType_Standalone)
        options.confirmByWrapperSizeOnly = true;
    return options;
}
} // namespace

Editor::Editor (juce::AudioProcessor& p, std::unique_ptr<juce::Component> content, const juce::String& name,
                const juce::Font& font, SurfaceOptions options)
    : juce::AudioProcessorEditor (p),
      surface (std::move (content), name, font,
               [this] (int width, int height) { setSize (width, height); },
               forWrapperType (std::move (options), p.wrapperType))
{
    // JUCE's Standalone window grows from its top-left corner when the editor
    // does, and would run off the display. It is made before its display is
    // known: put at its saved place, it takes the size that fits there before
    // it shows, so that it is placed (and its place saved) for that size.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        windowKeeper = std::make_unique<WindowKeeper> (surface.getOptions().userAreaFor,
                                                       [this] (juce::Rectangle<int> area) { surface.fitRequestTo (area); });

    addAndMakeVisible (surface);
    surface.requestScale (surface.getPreferredPercent(), false);
    startTimer (layout::idleTickMs);
}

Editor::~Editor()
{
    stopTimer();
    watchWindow (nullptr);
}

juce::AudioProcessorEditor* Editor::getWrappedEditor() const noexcept
{
    return dynamic_cast<juce::AudioProcessorEditor*> (surface.getContent());
}

void Editor::resized()
{
    surface.setBounds (getLocalBounds());
}

void Editor::parentHierarchyChanged()
{
    auto* topLevel = getTopLevelComponent();
    watchWindow (topLevel);
    if (windowKeeper != nullptr)
        windowKeeper->watch (topLevel != this ? topLevel : nullptr);
}

void Editor::watchWindow (juce::Component* newWindow)
{
    if (newWindow == window.getComponent())
        return;
    if (auto* old = window.getComponent())
        old->removeComponentListener (this);
    window = newWindow;
    windowShowing = newWindow != nullptr && newWindow->isShowing();
    if (newWindow != nullptr)
        newWindow->addComponentListener (this);
}

void Editor::componentVisibilityChanged (juce::Component& changed)
{
    // Shown again after it was hidden (or minimised): a host that keeps the
    // editor when the user closes its window (Ardour's VST3) shows the same
    // editor when it is opened again, which then takes the size chosen last.
    const bool showing = changed.isShowing();
    if (showing && ! windowShowing)
        surface.takeSizeChosenElsewhere();
    windowShowing = showing;
}

void Editor::componentBeingDeleted (juce::Component& deleted)
{
    if (&deleted == window.getComponent())
        watchWindow (nullptr);
}

void Editor::setControlHighlight (ParameterControlHighlightInfo info)
{
    if (auto* editor = getWrappedEditor())
        editor->setControlHighlight (info);
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    if (auto* editor = getWrappedEditor())
        return editor->getControlParameterIndex (component);
    return juce::AudioProcessorEditor::getControlParameterIndex (component);
}

bool Editor::supportsHostMIDIControllerPresence (bool available)
{
    if (auto* editor = getWrappedEditor())
        return editor->supportsHostMIDIControllerPresence (available);
    return juce::AudioProcessorEditor::supportsHostMIDIControllerPresence (available);
}

void Editor::timerCallback()
{
    // Hosts set their context on the editor they hold; the wrapped editor asks it.
    if (auto* editor = getWrappedEditor())
        editor->setHostContext (getHostContext());
}
} // namespace tobRescale
