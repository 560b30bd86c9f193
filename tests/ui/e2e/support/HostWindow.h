#pragma once

// A host's plug-in window on the X server's desktop: a plain top-level window
// at a fixed place holding the editor the processor returns from
// createEditorIfNeeded, following the editor's size the way hosts do when a
// plug-in resizes its view. Closing deletes the editor, as hosts close views.
// Works for an in-process processor and for a hosted VST3 or LV2 instance
// alike (for those the editor is JUCE's host-side shell around the plug-in's
// own native window).
#include <juce_audio_processors/juce_audio_processors.h>

namespace e2e
{
class HostWindow : private juce::ComponentListener
{
public:
    HostWindow (juce::AudioProcessor& processor, juce::Point<int> screenTopLeft);
    ~HostWindow() override;

    // Creates the editor and shows the window; false when the processor gives none.
    bool open();
    // Deletes the editor and takes the window off the desktop.
    void close();
    bool isOpen() const noexcept { return editor != nullptr; }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    juce::Component& getWindow() noexcept { return frame; }

    // Where the editor shows on the screen.
    juce::Rectangle<int> editorScreenBounds() const;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    struct Frame : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    juce::AudioProcessor& processor;
    juce::Point<int> topLeft;
    Frame frame;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};
} // namespace e2e
