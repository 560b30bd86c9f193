#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Opens and closes one of the editor's panels with a fade through a component
// animator: opening fades the panel itself in, closing fades a snapshot of it
// out while the panel is hidden at once. Reopening while the closing fade still
// runs cancels that fade and fades the panel back in from where the snapshot
// had got to, so the end of the old fade can no longer hide an open panel.
class PanelFader
{
public:
    using Clock = std::function<juce::uint32()>;

    static constexpr int fadeMs = 250;

    // clock: a monotonic millisecond counter (the millisecond counter when empty).
    PanelFader (juce::Component& panel, juce::ComponentAnimator& animator, Clock clock = {});

    void open();
    void close();

    // A closing fade of this panel is still running.
    bool isClosing() const;
    // This panel's fade, if any, stops where it is (teardown).
    void cancel();

private:
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    float closingSnapshotAlpha() const;

    juce::Component& panel;
    juce::ComponentAnimator& animator;
    Clock clock;
    bool closing = false;
    float closeFromAlpha = 1.0f;
    juce::uint32 closeStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE (PanelFader)
};
