#pragma once

#include "ui/dialogs/ConfirmContent.h"

namespace TobDialog
{
// A confirm card with a third button between the two: the first choice is the
// confirm button, the third the cancel button, the second stands in the
// middle with its text as given (the others are upper-cased).
class ThreeChoiceContent : public ConfirmContent
{
public:
    ThreeChoiceContent (const juce::String& title, const juce::String& message, const juce::String& firstChoice,
                        const juce::String& secondChoice, const juce::String& thirdChoice);
    ~ThreeChoiceContent() override;

    void resized() override;

    BarButton middleButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeChoiceContent)
};
} // namespace TobDialog
