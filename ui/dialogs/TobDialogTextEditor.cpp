/*
 * Routes all text entry through a member filter that trims each insertion to the room left in the
 * field, and passes Return on to onReturn when one is set.
 */
#include "ui/dialogs/TobDialogTextEditor.h"

#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/PastedText.h"

namespace TobDialog
{
TobDialogTextEditor::TobDialogTextEditor()
{
    filter.maxChars = Layout::maxSingleLineChars;
    // False keeps ownership here: the filter is a member, so the base class must not delete it.
    setInputFilter (&filter, false);
}

TobDialogTextEditor::~TobDialogTextEditor()
{
    // The filter dies before the base class does, so the base has to let go of it first.
    setInputFilter (nullptr, false);
}

// A negative limit counts as 0, which leaves room for no text.
void TobDialogTextEditor::setMaxTextLength (int maxChars) { filter.maxChars = juce::jmax (0, maxChars); }

void TobDialogTextEditor::returnPressed()
{
    if (onReturn)
        onReturn();
    else
        juce::TextEditor::returnPressed();
}

juce::String TobDialogTextEditor::SafeInputFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // The inserted text replaces the selection, so that much room comes back.
    const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    // With a limit of 10, 8 characters in the field and 3 of them selected, kept is 5 and up to 5
    // new ones fit.
    return sanitisePastedText (newInput, maxChars - kept, editor.isMultiLine());
}
} // namespace TobDialog
