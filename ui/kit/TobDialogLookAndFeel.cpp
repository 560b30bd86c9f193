/*
 * Paints text fields as rounded boxes that gain a white outline while focused, and leaves out the
 * frame and title bar JUCE would draw around a window. The outline is drawn separately from the
 * fill but shares its corner radius, so the two shapes follow each other.
 */
#include "ui/kit/TobDialogLookAndFeel.h"

#include "ui/kit/ThemePalette.h"

TobDialogLookAndFeel::TobDialogLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, ThemePalette::colour (3));
}

void TobDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, fieldCornerRadius);
}

void TobDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& editor)
{
    // True also when a child of the field holds the focus; otherwise nothing is drawn and the
    // field shows only its fill.
    if (! editor.hasKeyboardFocus (true))
        return;

    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, fieldCornerRadius,
                            focusOutlineThickness);
}

// Left empty on purpose, as is the title bar below: overriding with no body suppresses the base
// class's drawing.
void TobDialogLookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                                      juce::ResizableWindow&)
{
}

void TobDialogLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                       const juce::Image*, bool)
{
}
