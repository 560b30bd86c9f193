#pragma once

#include "ui/kit/TobGlobalLNF.h"

// Look of the in-editor dialogs: rounded text fields with a white outline while
// they are being edited (with the thin caret of every field, see TobGlobalLNF),
// and no window chrome of its own.
class TobDialogLookAndFeel : public TobGlobalLNF
{
public:
    TobDialogLookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

    static constexpr float fieldCornerRadius = 12.0f;
    static constexpr float focusOutlineThickness = 2.0f;
    // Room between a field's text and its rounded ends.
    static constexpr int fieldTextMargin = (int) fieldCornerRadius;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobDialogLookAndFeel)
};
