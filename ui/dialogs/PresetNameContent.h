#pragma once

#include "ui/dialogs/TextInputContent.h"

namespace TobDialog
{
// The card of the preset-name dialog: a lower text-input card (640 x 224) with
// a one-line field, a slightly smaller message and the buttons SAVE and CANCEL.
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialName);
    ~PresetNameContent() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
} // namespace TobDialog
