#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Opens and closes the info panel: the toggle's click and the outside-click
// listener both end here. Closing fades a snapshot of the panel out through
// the animator (the panel itself is hidden at once); opening fades the panel
// in without a snapshot unless it is already fully opaque. Reopening while a
// closing fade still runs stops that fade (only the panel's own animation)
// and fades in from where the snapshot had got to, so the panel never ends
// up hidden behind a toggle that opened it. Message thread only.
class InfoPanelController
{
public:
    struct Hooks
    {
        std::function<bool()> isDialogOpen;          // modalCount > 0
        std::function<void()> bringTopDialogToFront; // the top dialog host, with keyboard focus
    };

    using Clock = std::function<juce::uint32()>;

    // panel and animator must outlive the controller. clock: the millisecond
    // counter when empty.
    InfoPanelController (juce::Component& panel, juce::ComponentAnimator& animator, Hooks hooks, Clock clock = {});
    ~InfoPanelController();

    // The toggle's click: closes the panel when it is visible, else opens it.
    void toggle();
    void open();
    void close();

    bool isOpen() const { return panel.isVisible(); }
    // The editor is going away: stop listening and end this panel's fade.
    void shutdown();
    bool isShutDown() const noexcept { return shutDown; }

    juce::Component& getPanel() noexcept { return panel; }
    const Hooks& getHooks() const noexcept { return hooks; }

    static constexpr int fadeMs = 250;

private:
    juce::uint32 now() const;
    // The snapshot's opacity while a closing fade runs (the animator's fade is linear).
    float closingAlphaNow() const;

    juce::Component& panel;
    juce::ComponentAnimator& animator;
    Hooks hooks;
    Clock clock;
    juce::uint32 closeStartMs = 0;
    float closeFromAlpha = 1.0f;
    bool closing = false;
    bool shutDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelController)
};
