#pragma once

// A real processor with the real editor on it, headless, and the tests' one way
// into the editor's private refresh state.
#include "support/ProcessorHarness.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/editor/BrashivoreAudioProcessorEditor.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/rescale/SizeSettings.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>
#include <memory>

class EditorTestProbe
{
public:
    explicit EditorTestProbe (BrashivoreAudioProcessorEditor& e) noexcept : editor (e) {}

    Tobrek::rt::MessageThreadPoller& poller() noexcept { return editor.asyncPoller; }
    bool bypassOn() const noexcept { return editor.bypassOn.load(); }
    std::atomic<bool>& presetNameDirty() noexcept { return editor.presetNameDirty; }
    std::atomic<bool>& valuesChanged() noexcept { return editor.valuesChanged; }
    std::atomic<bool>& oversamplingChanged() noexcept { return editor.oversamplingChanged; }
    std::atomic<bool>& bypassChanged() noexcept { return editor.bypassChanged; }
    std::atomic<bool>& limiterModeChanged() noexcept { return editor.limiterModeChanged; }
    std::atomic<bool>& dualMonoChanged() noexcept { return editor.dualMonoChanged; }
    std::atomic<bool>& msPostClipChanged() noexcept { return editor.msPostClipChanged; }
    // Every flag, in a fixed order, for table checks.
    std::vector<bool> flags() const
    {
        return { editor.bypassChanged.load(), editor.limiterModeChanged.load(), editor.dualMonoChanged.load(),
                 editor.msPostClipChanged.load(), editor.presetNameDirty.load(), editor.valuesChanged.load(),
                 editor.oversamplingChanged.load() };
    }
    bool isDialogOpen() const noexcept { return editor.isDialogOpen(); }
    juce::uint32& oversamplingLockUntilMs() noexcept { return editor.oversamplingLockUntilMs; }
    MonoBackgroundLayer& monoLayer() noexcept { return editor.monoBackgroundLayer; }
    const juce::Image& backgroundImage() const noexcept { return editor.backgroundImage; }
    void clearBackgroundImage()
    {
        editor.backgroundImage = {};
        editor.background.setImage ({});
        editor.attachMeterBackdrops();
    }
    void attachMeterBackdrops() { editor.attachMeterBackdrops(); }
    juce::Timer& refreshTimer() noexcept { return editor; }
    void runTimer() { editor.timerCallback(); }
    void runAsyncUpdate() { editor.handleAsyncUpdate(); }
    void clickButton (juce::Button& b) { editor.buttonClicked (&b); }
    juce::uint32 lastStateChangeCount() const noexcept { return editor.lastStateChangeCount; }
    TobDialog::InfoKeyListener& keyListener() noexcept { return *editor.infoKeyListener; }
    tobUiShortcuts::Subscription& shortcutSubscription() noexcept { return editor.shortcutSubscription; }

private:
    BrashivoreAudioProcessorEditor& editor;
};

namespace editor_test
{
using ui_test::pumpUntil;

// A processor (stereo unless told) with a prepared engine and the editor on it.
struct EditorRig
{
    explicit EditorRig (int channels = 2, double rate = 48000.0, int block = 512)
        : harness (channels)
    {
        harness.prepare (rate, block);
        // The default preset lands on the message thread after the first audio block.
        juce::AudioBuffer<float> silence (channels, block);
        silence.clear();
        harness.process (silence);
        pumpUntil ([this] { return harness.proc().getSlotPresetKey (0).isNotEmpty(); }, 1000);
        editor = std::make_unique<BrashivoreAudioProcessorEditor> (harness.proc());
    }
    ~EditorRig() { editor.reset(); }

    BrashivoreAudioProcessor& proc() { return harness.proc(); }
    EditorTestProbe probe() { return EditorTestProbe (*editor); }
    juce::RangedAudioParameter& param (const char* id) { return *proc().getValueTreeState().getParameter (id); }
    // Each parameter to its value (in its own units), as a host sets them.
    void setParams (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, v] : values)
            harness.setParam (id, v);
    }
    float value (const char* id) { return harness.getParam (id); }

    testing_support::ProcessorHarness harness;
    std::unique_ptr<BrashivoreAudioProcessorEditor> editor;
};

// An empty dialog host on the editor's layer stack while it lives (the bare
// layer that every dialog sits in).
struct OpenDialogLayer
{
    explicit OpenDialogLayer (BrashivoreAudioProcessorEditor& e) : editor (e)
    {
        auto layer = std::make_unique<TobDialog::EmbeddedDialogHost> (nullptr, nullptr);
        host = layer.get();
        editor.pushModalLayer (layer);
    }
    ~OpenDialogLayer() { close(); }
    void close()
    {
        if (host != nullptr)
            editor.removeModalLayer (std::exchange (host, nullptr));
    }

    BrashivoreAudioProcessorEditor& editor;
    TobDialog::EmbeddedDialogHost* host = nullptr;
    JUCE_DECLARE_NON_COPYABLE (OpenDialogLayer)
};

// The stored interface size, put back as it was found (or removed, if there
// was none) when this goes: a test that changes it and fails half-way leaves
// the rest of the suite at the size it had.
struct ScopedStoredSize
{
    ScopedStoredSize() : existed (settings.getFile().existsAsFile())
    {
        if (existed)
            settings.getFile().loadFileAsData (before);
    }
    ~ScopedStoredSize()
    {
        if (existed)
            settings.getFile().replaceWithData (before.getData(), before.getSize());
        else
            settings.getFile().deleteFile();
    }

    tobRescale::SizeSettings settings { "Rescale-BRASHIVORE" };
    const bool existed;
    juce::MemoryBlock before;
    JUCE_DECLARE_NON_COPYABLE (ScopedStoredSize)
};

inline void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// The component rendered at `scale` into an opaque image (as the window shows it).
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

// Writes `image` as <dir>/<name>.png when BRASHIVORE_UI_SNAPSHOT_DIR is set.
inline void savePngIfAsked (const juce::Image& image, const juce::String& name)
{
    const char* dir = std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        return;
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace editor_test
