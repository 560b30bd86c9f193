#pragma once

#include "ui/rescale/Surface.h"
#include "ui/rescale/WindowKeeper.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tobRescale
{
// The editor the host receives: its only child is a Surface that owns the real
// editor (or any component) and scales it to the chosen interface size. Host
// questions about controls go on to the wrapped editor. A processor returns it
// from createEditor:
//     return new tobRescale::Editor (*this, std::make_unique<MainEditor> (*this),
//                                    "BRASHIVORE", makeMontserratFont (18.0f));
class Editor : public juce::AudioProcessorEditor,
               private juce::Timer,
               private juce::ComponentListener
{
public:
    // `name` is the product name (it names the settings file); `font` is the
    // font of the size menu's rows. Opens at the stored size.
    Editor (juce::AudioProcessor& processor, std::unique_ptr<juce::Component> content, const juce::String& name,
            const juce::Font& font, SurfaceOptions options = {});
    ~Editor() override;

    void resized() override;
    void parentHierarchyChanged() override;
    void setControlHighlight (ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;

    Surface& getSurface() noexcept { return surface; }
    // The wrapped editor, when the content is one.
    juce::AudioProcessorEditor* getWrappedEditor() const noexcept;

private:
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void watchWindow (juce::Component* window);

    Surface surface;
    // The window the editor is in (whatever is on the desktop), and whether it showed last.
    juce::Component::SafePointer<juce::Component> window;
    bool windowShowing = false;
    // Only in the Standalone, whose window is ours to move.
    std::unique_ptr<WindowKeeper> windowKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace tobRescale
