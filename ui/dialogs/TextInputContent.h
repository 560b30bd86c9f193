#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/TobDialogTextEditor.h"
#include "ui/dialogs/TobModalContent.h"
#include "ui/kit/BarButton.h"

#include <functional>

namespace TobDialog
{
// A card that asks for text: header, message, a text field and the buttons
// PASTE (multi-line form only), confirm and CANCEL. With returnSubmits the
// field is one line and Return in it runs onSubmit; otherwise the field is
// multi-line, Return starts a new line and only Ctrl/Command + Return reaches
// the dialog. The factory wires the buttons, paste and focus.
class TextInputContent : public TobModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText,
                      bool returnSubmits);
    ~TextInputContent() override;

    void resized() override;
    bool acceptsReturnKey() const override { return returnSubmits; }

    std::function<void()> onSubmit;
    juce::Label headerLabel;
    juce::Label titleLabel;
    Tobrek::ui::ModalMessageLabel messageLabel;
    TobDialogTextEditor textEditor;
    BarButton pasteButton;
    BarButton confirmButton;
    BarButton cancelButton;
    const bool returnSubmits;

protected:
    void layOutHeaderRow();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace TobDialog
