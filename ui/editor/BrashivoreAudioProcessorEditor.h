#pragma once

#include "engine/BrashivoreAudioProcessor.h"
#include "engine/MessageThreadPoller.h"
#include "state/SlotValueReader.h"
#include "ui/dialogs/DialogParent.h"
#include "ui/dialogs/ModalLayerStack.h"
#include "ui/editor/AboutBlock.h"
#include "ui/editor/AdvancedPanel.h"
#include "ui/editor/AutomationGestureEditor.h"
#include "ui/editor/DeveloperPage.h"
#include "ui/editor/InfoKeyListener.h"
#include "ui/editor/InfoPanelAutoCloseMouseListener.h"
#include "ui/editor/InfoPanelController.h"
#include "ui/editor/InfoPanelToggleButton.h"
#include "ui/editor/MonoBackgroundLayer.h"
#include "ui/editor/PanelFader.h"
#include "ui/editor/ProcessorMeterSource.h"
#include "ui/editor/ScaledBackground.h"
#include "ui/editor/ShortcutRegistry.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/GRLedBar.h"
#include "ui/kit/GlobalLookAndFeelScope.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/PeakLedBar.h"
#include "ui/editor/KnobFrameCache.h"
#include "ui/rescale/JoinedUnderlay.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

class PresetManager;
class PresetUi;

// The plug-in's main editor: a fixed layout of 752 x 480 units (the wrapper of
// ui/rescale scales it), built from the UI kit's controls. It reaches the
// processor only through the processor's editor interface and parameter
// attachments. Parameter changes from any thread only raise atomic flags; a
// 16 ms message-thread poller turns them into one update, and a 100 ms timer
// polls what has no listener (bus layout, slot and preset state, DELTA).
//
// The code is split by concern: construction here, layout and painting in
// EditorLayout.cpp, the refresh cycle and teardown in EditorRefresh.cpp, the
// preset-bar and dialog entry points in EditorPresetHooks.cpp, button and key
// handling in EditorInputHooks.cpp. The preset bar, the browser, the save and
// delete flows and the A/B menu are one PresetUi object; the in-editor dialogs
// live on a ModalLayerStack over the editor (the editor is their DialogParent).
class BrashivoreAudioProcessorEditor : public tobAaxAutomation::Editor,
                                       public TobDialog::DialogParent,
                                       private juce::Button::Listener,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       private juce::AsyncUpdater,
                                       private juce::Timer,
                                       private juce::ComponentListener,
                                       private juce::FocusChangeListener
{
public:
    explicit BrashivoreAudioProcessorEditor (BrashivoreAudioProcessor& processor);
    ~BrashivoreAudioProcessorEditor() override;

    using MonoBackgroundLayer = ::MonoBackgroundLayer;

    static constexpr int pollerIntervalMs = 16;
    static constexpr int timerIntervalMs = 100;
    static constexpr const char* versionText = JucePlugin_VersionString;

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // Parameter listener (any thread): raises flags only.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Layout, stacking and the refresh cycle (message thread).
    void restackOverlays() override;
    void refreshBypassOverlay() override;
    void updateStereoModeButton();
    void updateMidSideControls();
    void refreshSlotValueCache (int slot);
    // Replaces one slot's map in the value cache with the slot's baseline values.
    void extractSlotParamValues (int slot);
    SlotParamValues getSlotValueCache (int slot) const;
    // Shows the developer page's current page (its page button cycles them).
    void showAdvancedPage();
    // G: shows or hides the developer page.
    void toggleDeveloperPage();

    // The "+" panel: text, saved flag and fade as one click gives them.
    void setAdvancedPanelOpen (bool open);
    // The info panel behind the logo: opens it when hidden, closes it when shown.
    void toggleInfoPanel();
    // The SHORTCUTS button shows bit 0 of the processor's shortcutsFlags.
    void updateShortcutsToggle();

    // The preset bar is redrawn within one poller tick.
    void raisePresetNameDirty() noexcept;
    bool isBeingDestroyed() const noexcept override { return destroying.load(); }
    TobDialog::ModalLayerStack& getModalLayerStack() noexcept override { return modalLayerStack; }
    // The processor reports exactly two input and two output channels.
    bool isStereoLayout() const;

    BrashivoreAudioProcessor& getProcessor() noexcept { return processor; }

    //==============================================================================
    // Preset bar, preset browser, A/B menu and dialog layers: forwarded to the
    // PresetUi and the dialog layer stack (EditorPresetHooks.cpp).
    void rebuildPresetList();
    void updatePresetNameDisplay();
    void loadPresetByName (const juce::String& key);
    // "<" and ">" (and their shortcuts): the neighbouring preset, wrapping around.
    void showPreviousPreset();
    void showNextPreset();
    // The C shortcut: the active slot's state into the other slot.
    void copyActiveSlotToOther();
    void togglePresetCallout();
    void dismissPresetCallout();
    void showPresetCalloutMenu();
    void showStateContextMenuForSlot (int slot, BarButton& anchor);
    void dismissStateContextMenu();
    void refreshSlotPresetInfo (int slot);
    void flashSlotOverlay (int slot);
    void releaseMenuHoverLocks();
    void doSavePreset();
    void confirmAndDeleteCurrent();
    bool isPresetCalloutOpen() const;
    bool isStateMenuOpen() const;
    void pushModalLayer (std::unique_ptr<TobDialog::EmbeddedDialogHost>& host);
    void removeModalLayer (TobDialog::EmbeddedDialogHost* host);
    int getModalCount() const noexcept { return modalLayerStack.getModalCount(); }
    juce::Component* getTopModalLayer() const noexcept { return modalLayerStack.getTopModalLayer(); }
    // Makes a slot active, as a click on "A" or "B" or the A key.
    void selectSlot (int slot);

    // The active slot's preset key as the editor last copied it.
    juce::String getActiveSlotPresetKey() const;
    // The editor's copy of a slot's preset key (0 A, 1 B).
    juce::String getSlotPresetKeyCopy (int slot) const;
    // Null only while the editor is being built or destroyed.
    PresetUi* getPresetUi() noexcept { return presetUi.get(); }

private:
    friend class EditorTestProbe;

    // What paint draws: the artwork, or the darkened window colour without it.
    void paintBackground (juce::Graphics&);
    // The meters keep the background behind them in their own pictures (again
    // after the background changed).
    void attachMeterBackdrops();

    //==============================================================================
    // Keeps the plug-in's look-and-feel the default while the editor lives, so
    // fonts named anywhere resolve to the embedded faces. First, so it outlives
    // every component below.
    Tobrek::ui::GlobalLookAndFeelScope lookAndFeelScope;

    Tobrek::rt::MessageThreadPoller asyncPoller;
    juce::uint32 lastStateChangeCount = 0;

    // Open dialog hosts over the editor (owned; deleted without results in the destructor).
    TobDialog::ModalLayerStack modalLayerStack { *this, *this };

public:
    //==============================================================================
    // Members the preset browser, the slot menu and the dialogs work on.
    BrashivoreAudioProcessor& processor;
    PresetManager* presetManager = nullptr;
    // (The preset list, the slot key copies, the loading guard, the browser's
    // folder state and the call-out boxes live in presetUi.)

private:
    // This editor's place among the open editors that hear about a shortcut
    // switch made in another instance (none in the Standalone).
    tobUiShortcuts::Subscription shortcutSubscription;

    int lastBusInputs = -1, lastBusOutputs = -1;

    juce::Image backgroundImage, monoBackgroundImage;
    ScaledBackground background; // draws backgroundImage
    MonoBackgroundLayer monoBackgroundLayer;

public:
    //==============================================================================
    // Controls, panels and overlays.
    KnobFrameCache knobLookAndFeel;
    juce::ComponentAnimator panelAnimator;
    EphemeralOverlay bypassOverlay;

    std::vector<juce::String> trackedParamIds;

private:
    std::map<int, SlotParamValues> slotValueCache;
    juce::SpinLock slotValueCacheLock;

public:
    std::atomic<int> slotSwitchDepth { 0 };

    InteractiveSlider inputKnob, outputKnob, ceilingKnob, driveKnob, midKnob, sideKnob, hpfKnob, lpfKnob;
    juce::Label inLabel, outLabel, ceilingLabel, driveLabel, midLabel, sideLabel;

    BarButton presetDisplay;
    BarButton prevPresetButton, nextPresetButton;
    BarButton slotAButton, slotBButton;
    BarButton advancedToggle;
    BarButton bypassButton;

    AdvancedPanel advancedPanel;
    BarButton stereoModeButton, limiterModeButton, deltaButton, oversamplingButton, msButton;

    InteractiveSlider clipModeSlider;
    juce::Label clipModeLabel;
    juce::Label versionLabel;

    AdvancedPanel infoPanel;
    // GR REL drives grMeter's release.
    DeveloperPage developerPage { processor.getDeveloperValues(), [this] (float step) { grMeter.setReleaseStep (step); } };
    // Hit area over the logo (draws its own hover highlight).
    InfoPanelToggleButton infoPanelToggle;

private:
    // The info panel opens and closes through panelAnimator; a press anywhere
    // else in the editor closes it. After the panel, the toggle and the
    // animator, so they outlive both.
    InfoPanelController infoPanelController { infoPanel, panelAnimator,
                                              { [this] { return isDialogOpen(); },
                                                [this] {
                                                    if (auto* top = getTopModalLayer())
                                                        top->toFront (true);
                                                } } };
    InfoPanelAutoCloseMouseListener infoPanelCloser { infoPanelController, infoPanelToggle };

public:

    BarButton manualButton, websiteButton, shortcutsButton;
    AboutBlock aboutBlock { versionText };

    EphemeralOverlay presetLoadFlash, clickFlash, slotFlash;

private:
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;

    // What the meters read: declared before them, destroyed after them.
    ProcessorMeterSource meterSource;

public:
    PeakLedBar peakMeter;
    GRLedBar grMeter;

private:
    std::atomic<bool> bypassChanged { false }, limiterModeChanged { false }, dualMonoChanged { false },
        msPostClipChanged { false }, presetNameDirty { false }, valuesChanged { false }, oversamplingChanged { false };

    juce::uint32 oversamplingLockUntilMs = 0;

public:
    bool developerPageOpen = false;

private:
    std::unique_ptr<TobDialog::InfoKeyListener> infoKeyListener;
    // The window around the editor, which also hears the shortcut keys: those
    // that reach it while nothing in it has the keyboard (a host or the window
    // system took it off an entry as it closed) act all the same.
    juce::Component::SafePointer<juce::Component> windowForKeys;

    std::atomic<bool> bypassOn { false };
    std::atomic<bool> destroying { false };

public:
    tobRescale::JoinedUnderlay joinedUnderlay;

private:
    // The advanced panel fades through the desktop's animator.
    PanelFader advancedPanelFader { advancedPanel, juce::Desktop::getInstance().getAnimator() };
    bool focusGrabbed = false;

    // Built once the controls exist; destroyed in the destructor while they still do.
    std::unique_ptr<PresetUi> presetUi;

    // Parameter IDs and raw values in tracked order, looked up once.
    std::array<std::atomic<float>*, ParamIds::numTracked> rawValues {};

    //==============================================================================
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void buttonClicked (juce::Button*) override;
    // A dialog is open over the editor.
    bool isDialogOpen() const noexcept { return modalLayerStack.isDialogOpen(); }
    // One that is not closing: the shortcuts hold back while one is.
    bool isDialogTakingKeys() const noexcept { return modalLayerStack.isDialogTakingKeys(); }
    bool isLoadingPreset() const noexcept;
    void buildPresetUi();
    void componentBeingDeleted (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;

    // Construction helpers.
    void configureKnob (InteractiveSlider& slider, const juce::String& knobType);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> makeSliderAttachment (
        juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider);
    void setAaxParameterProperty (juce::Component& c, const juce::String& parameterId);
    void buildMainKnobs();
    void buildTopBar();
    void buildAdvancedPanel();
    void buildClipModeSlider();
    void buildInfoPanel();
    void buildDeveloperPage();
    void grabFocusOnceShowing();
    void globalFocusChanged (juce::Component* focused) override;
    void listenToWindowKeys();

    // Refresh helpers.
    void raise (std::atomic<bool>& flag) noexcept;
    void onClipModeChanged();
    void showBypassHold();
    void fadeOutBypassOverlay();
    bool updateOversamplingLockout();
    void showLimiterMode (int mode);
    void showMsMode();
    void showOversamplingChoice();
    void showClipModeName (int index);
    void cancelOwnAnimations();

    // Button actions (EditorInputHooks.cpp).
    void flashClick (BarButton& b);
    bool isUsersClick (const BarButton& b) const;
    void clickOversampling();
    void clickLimiterMode();
    void clickStereoMode();
    void clickMidSide();
    // The next choice of a choice parameter, set inside one gesture; -1 when
    // the parameter is missing or not a choice.
    int advanceChoice (const char* parameterId);

    // Raw parameter values in their own units (0 when the tree lacks the ID).
    float rawValue (int trackedIndex) const noexcept;
    int truncatedValue (int trackedIndex) const noexcept { return (int) rawValue (trackedIndex); }

    JUCE_DECLARE_WEAK_REFERENCEABLE (BrashivoreAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrashivoreAudioProcessorEditor)
};

// Helpers on the parameter tree.
// The value in the parameter's own units, rounded to the nearest integer; 0 without the ID.
int getParamIntValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
// Sets a switch to on or off inside one change gesture; nothing without the ID.
void setParamBoolNotifying (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, bool on);
