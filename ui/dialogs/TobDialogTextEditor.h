#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TobDialog
{
// The text field of the text-input dialogs. Return can be routed to the
// dialog through onReturn. Whatever is typed or pasted into it passes
// sanitisePastedText: no control characters, at most getMaxTextLength()
// characters in the field.
class TobDialogTextEditor : public juce::TextEditor
{
public:
    TobDialogTextEditor();
    ~TobDialogTextEditor() override;

    // Called when Return is pressed in the field; when empty, the framework's
    // own handling runs (a return-key command message).
    std::function<void()> onReturn;

    void setMaxTextLength (int maxChars);
    int getMaxTextLength() const noexcept { return filter.maxChars; }

    void returnPressed() override;

private:
    struct SafeInputFilter : juce::TextEditor::InputFilter
    {
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;
        int maxChars = 0;
    };

    SafeInputFilter filter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobDialogTextEditor)
};
} // namespace TobDialog
