#pragma once

#include "ui/kit/TobDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace TobDialog
{
// Base of every dialog card: a raised, rounded, shadowed panel. It carries the
// dialog's look-and-feel, which the factory hands to the card's host so that
// everything inside draws with it. Size 0 x 0 until a subclass sets one.
class TobModalContent : public juce::Component
{
public:
    TobModalContent();
    ~TobModalContent() override;

    void paint (juce::Graphics&) override;

    // Whether a plain Return confirms the dialog (with Ctrl or Command it always does).
    virtual bool acceptsReturnKey() const { return true; }

    TobDialogLookAndFeel dialogLookAndFeel;

    // Opaque base under the card's panel.
    static constexpr juce::uint32 cardBaseColour = 0xff0c0c0e;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobModalContent)
};
} // namespace TobDialog
