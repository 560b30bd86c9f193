#pragma once

#include "ui/DesktopWindowSupport.h"
#include "ui/rescale/Editor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rescale_test
{
inline constexpr int contentWidth = 752;
inline constexpr int contentHeight = 480;
inline const juce::String productName { "BRASHIVORE" };

// The smallest processor a wrapper can be built on.
class DummyProcessor : public juce::AudioProcessor
{
public:
    DummyProcessor();

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "Dummy"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// A processor that believes it runs inside `type`.
std::unique_ptr<DummyProcessor> makeProcessor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined);

// A fixed-layout editor of 752 x 480 with one "knob" that stands for parameter 7.
class DummyEditor : public juce::AudioProcessorEditor
{
public:
    explicit DummyEditor (juce::AudioProcessor& p);
    ~DummyEditor() override;

    int getControlParameterIndex (juce::Component& c) override { return &c == &knob ? 7 : -1; }
    void setControlHighlight (ParameterControlHighlightInfo info) override { lastHighlight = info; }
    bool supportsHostMIDIControllerPresence (bool available) override
    {
        lastMidiPresence = available;
        return false;
    }
    void setScaleFactor (float scale) override
    {
        scaleFactors.push_back (scale);
        juce::AudioProcessorEditor::setScaleFactor (scale);
    }
    void paint (juce::Graphics&) override;

    juce::Component knob;
    std::vector<float> scaleFactors;
    std::optional<ParameterControlHighlightInfo> lastHighlight;
    std::optional<bool> lastMidiPresence;
    bool* deletedFlag = nullptr;
};

// A plain component as content.
class PlainContent : public juce::Component
{
public:
    PlainContent() { setSize (contentWidth, contentHeight); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
};

// A settable millisecond clock.
struct ManualClock
{
    juce::uint32 ms = 100000;
    std::function<juce::uint32()> fn()
    {
        return [this] { return ms; };
    }
};

// A private folder per test, removed afterwards.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    juce::File get() const { return folder; }
    juce::File settingsFile() const { return folder.getChildFile ("Rescale-" + productName + ".settings"); }
    // Writes a settings file whose "percent" holds `text` as stored.
    void storePercentText (const juce::String& text) const;

private:
    juce::File folder;
};

// Options for a surface in a test: settings in `folder`, and the clock and
// display area when given.
tobRescale::SurfaceOptions makeOptions (const juce::File& folder,
                                        std::function<juce::uint32()> clock = {},
                                        std::optional<juce::Rectangle<int>> userArea = {});

// A wrapper around a DummyEditor, as createEditor builds it.
std::unique_ptr<tobRescale::Editor> makeWrapper (juce::AudioProcessor& p, tobRescale::SurfaceOptions options);

// `c` painted over an opaque black image of its size.
juce::Image renderOnBlack (juce::Component& c);
// The pixel of `image` with the largest sum of red, green and blue within `area`.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area);
// A mouse event over `c` at `pos`, for calling enter and exit handlers directly.
juce::MouseEvent mouseEventFor (juce::Component& c, juce::Point<float> pos);

// Runs the message loop for `ms`, or until `condition` holds; returns the condition.
void pump (int ms);
using ui_test::pumpUntil;

// Stands in for a host's window: an undecorated desktop window holding the
// wrapper, which answers the wrapper's resize requests by its policy.
class HostWindow : public juce::Component,
                   private juce::ComponentListener
{
public:
    enum class Policy
    {
        follow,          // takes every size the wrapper asks for
        refuse,          // keeps its size
        standaloneBar,   // follows, with a 30-unit bar above the editor
        keepLarger       // grows when asked but never shrinks, and hands the
                         // wrapper its own larger size back (Ardour's and
                         // Qtractor's windows for an LV2 editor)
    };
    static constexpr int barHeight = 30;

    // Shown with its top-left corner at `topLeft` on the screen.
    HostWindow (Policy policy, tobRescale::SurfaceOptions options,
                juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined,
                juce::Point<int> topLeft = { 40, 40 });
    ~HostWindow() override;

    // Where the window was when it first showed: the place a window manager
    // first hears of.
    juce::Point<int> placeWhenShown() const { return shownAt; }

    tobRescale::Editor& wrapper() { return *editor; }
    tobRescale::Surface& surface() { return editor->getSurface(); }
    void setPolicy (Policy p) { policy = p; }
    // The user drags the window to `size`; the wrapper gets the same size.
    void resizeByHand (int width, int height);

    // Input through the window's peer, as the window system delivers it; the
    // points are in content units.
    void moveMouse (juce::Point<float> inContent);
    void press (juce::Point<float> inContent);
    void dragTo (juce::Point<float> inContent);
    void release (juce::Point<float> inContent);
    void click (juce::Point<float> inContent);
    void pressKey (const juce::KeyPress& key);

    // Centre of `c` in content units.
    juce::Point<float> centreOf (juce::Component& c) const;

    void paint (juce::Graphics& g) override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void followEditor();
    void keepLargerWindow();
    juce::Point<float> toPeer (juce::Point<float> inContent) const;
    void mouseEventAt (juce::Point<float> inContent, juce::ModifierKeys mods);

    Policy policy;
    std::unique_ptr<DummyProcessor> processor;
    std::unique_ptr<tobRescale::Editor> editor;
    juce::int64 eventTime = 0;
    juce::Point<int> shownAt;
};
} // namespace rescale_test
