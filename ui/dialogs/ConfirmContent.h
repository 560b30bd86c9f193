#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/TobModalContent.h"
#include "ui/kit/BarButton.h"

namespace TobDialog
{
// A card with a header line, a message and one or two buttons. Its height
// follows the message: 180 for up to about three lines, then growing with the
// text up to 360, from where the message scrolls. An empty confirm text shows
// "OK"; an empty cancel text leaves a single button. Button texts are shown in
// upper case. Which button gives which result is wired by the factory.
class ConfirmContent : public TobModalContent
{
public:
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);
    ~ConfirmContent() override;

    void resized() override;

    // Card height for a message needing messageHeight units (V) at the measuring width.
    static int heightForMessage (int messageHeight) noexcept;

    juce::Label headerLabel;
    juce::Label titleLabel;
    Tobrek::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton;
    BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
} // namespace TobDialog
