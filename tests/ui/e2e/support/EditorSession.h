#pragma once

// One plug-in instance as a user meets it: audio playing on its own thread,
// the editor in a host window on the X server, real mouse and keyboard input
// at places given in editor units, and what the host can read back (the
// parameters, the saved state, the screen). The in-process and the hosted
// programs build it on their own processor and say how its parameters and
// state are reached; the stories are written once against it.
#include "AudioPlayer.h"
#include "EditorMap.h"
#include "HostWindow.h"
#include "RealInput.h"
#include "ScreenProbe.h"

#include <functional>
#include <memory>
#include <optional>

namespace e2e
{
struct PluginAccess
{
    juce::AudioProcessor& processor;
    // The plug-in's parameter with this ID, as the host sees it (null when none).
    std::function<juce::AudioProcessorParameter* (const juce::String& id)> parameter;
    // The plug-in's own state ("BrashivoreState") inside what the host saves.
    std::function<std::unique_ptr<juce::XmlElement>()> state;
    // Whether the editor's change gestures reach the host through this format
    // (JUCE 7's LV2 wrapper does not pass them on).
    bool gesturesReachHost = true;
};

class EditorSession
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    EditorSession (PluginAccess access, juce::Point<int> windowTopLeft);
    ~EditorSession();

    // Whether the X server with XTest is there; the tests skip without it.
    bool hasDesktop() const noexcept;

    // Opens the editor and waits until the plug-in has drawn it on the screen.
    bool openEditor (int timeoutMs = 8000);
    void closeEditor();
    // How often opening had to mend the host's XEmbed window (see EmbedRepair.h).
    int getEmbedRepairs() const noexcept { return embedRepairs; }
    bool isEditorOpen() const noexcept { return window.isOpen(); }
    HostWindow& getWindow() noexcept { return window; }

    EditorMap map() const { return { window.editorScreenBounds() }; }

    // Runs the host's message loop (which also serves the hosted plug-in's events).
    static void pump (int milliseconds);

    template <typename Predicate>
    static bool waitUntil (Predicate done, int timeoutMs = 3000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return done();
            pump (10);
        }
        return true;
    }

    // Real input at editor units (converted with the editor's current place and size).
    void moveTo (double ux, double uy);
    void click (double ux, double uy, int button = 1);
    void click (EditorGeometry::Box box, int button = 1) { click (box.centreX(), box.centreY(), button); }
    void doubleClick (double ux, double uy);
    // Presses at (ux, uy), moves by (dx, dy) screen pixels in `steps` steps, releases.
    void drag (double ux, double uy, int dx, int dy, int steps = 12);
    void key (const char* keysymName, int modifiers = RealInput::none);
    void typeText (const juce::String& text);
    // Moves the pointer off the editor (to the window's left), so hover fades settle.
    void moveAway();

    // Screen pixels of a box of the editor, or of the whole editor.
    juce::Image grab (EditorGeometry::Box box, double insetUnits = 0.0) const;
    juce::Image grabEditor() const;
    // Waits until the whole editor shows the same picture twice in a row
    // (fades ended), skipping the meters, which follow the audio.
    bool waitUntilStill (int timeoutMs = 3000);
    // Keeps a picture of the whole screen (see keepShot), named after the running test.
    juce::File keepScreen (const juce::String& what) const;

    // The parameter as the host sees it; null when missing.
    juce::AudioProcessorParameter* parameter (const juce::String& id) const { return access.parameter (id); }
    float value (const juce::String& id) const;
    std::unique_ptr<juce::XmlElement> state() const { return access.state(); }
    bool gesturesReachHost() const noexcept { return access.gesturesReachHost; }
    // A state attribute ("dirtyA", "presetKeyA", "isStateA"...), empty when unreadable.
    juce::String stateAttribute (const juce::String& name) const;

    AudioPlayer& audio() noexcept { return *player; }
    RealInput& input() noexcept { return realInput; }
    ScreenProbe& screen() noexcept { return probe; }
    juce::AudioProcessor& processor() noexcept { return access.processor; }

private:
    juce::Image grabEditorWithoutMeters() const;

    PluginAccess access;
    RealInput realInput;
    ScreenProbe probe;
    std::unique_ptr<AudioPlayer> player;
    HostWindow window;
    int embedRepairs = 0;

    JUCE_DECLARE_NON_COPYABLE (EditorSession)
};
} // namespace e2e
