// Clicks on the editor's bar buttons and its keys. The full button, command
// and shortcut handling comes with its own code; until then the editor
// handles only what its own panels need: the "+" button opens and closes the
// advanced panel.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

void BrashivoreAudioProcessorEditor::buttonClicked (juce::Button* b)
{
    if (handlePresetButton (b)) return;
    if (destroying.load())
        return;

    if (b == &advancedToggle)
        setAdvancedPanelOpen (advancedToggle.getToggleState());
}

void BrashivoreAudioProcessorEditor::handleCommandMessage (int)
{
}

bool BrashivoreAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}
