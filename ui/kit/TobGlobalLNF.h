#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Root of the plug-in's look-and-feels: every font request, whatever family it
// names, is answered with one of the embedded typefaces, so text never falls
// back to whatever the system has installed. JUCE only asks the *default*
// look-and-feel when it resolves a font by name; see GlobalLookAndFeelScope.
// Every text field of the plug-in (dialog fields, the knobs' and faders'
// typed value entry) gets the thin caret that leaves the characters readable.
class TobGlobalLNF : public juce::LookAndFeel_V4
{
public:
    TobGlobalLNF() = default;

    // "montserrat" (+ "light") -> Light, + whole-word "Bold" style -> Bold,
    // other Montserrat -> Medium; "jost" -> Jost Black; anything else -> Medium.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobGlobalLNF)
};
