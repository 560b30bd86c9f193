#pragma once

// The user stories of the editor, written once against an EditorSession and
// run by the hosted end-to-end tests (VST3 and LV2) and by the in-process UI
// tests alike. Each plays what a user does with real input and checks what the
// user would see (the screen) or what the host would see (parameters and their
// gestures, the saved state, preset and settings files). They report through
// GoogleTest; a fatal failure ends the story.
#include "EditorSession.h"

namespace e2e::Stories
{
// The instance has applied its default preset ("Factory/Default" in slot A).
bool waitForDefaultPreset (EditorSession& session);

// Drag the Drive knob: the parameter moves inside one gesture, the slot is
// marked modified (state and " *" in the preset bar), and the meters follow
// the audio that plays on the host's audio thread.
void turnTheDriveKnob (EditorSession& session);

// Switch to B with the mouse and back to A with the A key: each slot keeps its own values.
void switchSlotsAAndB (EditorSession& session);

// Open the browser from the preset bar and load the first factory preset after "Default".
void loadAPresetFromTheBrowser (EditorSession& session);

// Save the live settings as a user preset under `name`, find it in the browser
// (loading it back over a change), then delete it from the browser.
void saveFindAndDeleteAUserPreset (EditorSession& session, const juce::String& name);

// "Copy state" of slot A in one instance, "Paste state" into slot A of another.
void copyASlotIntoAnotherInstance (EditorSession& from, EditorSession& to);

// Choose `percent` in the size menu: the host window follows and the choice is
// stored; the next editor opens at that size. Ends back at 100 %.
void chooseAnInterfaceSize (EditorSession& session, int percent);

// Double-click the Drive knob, type a value, press Return: the parameter, the
// saved slot and the modified marker take it.
void typeAValueIntoAKnob (EditorSession& session);
// The same, watching the host's side: the typed value arrives inside one
// change gesture, as automation in touch or latch mode needs it.
void typeAValueAsOneGesture (EditorSession& session);

// The keyboard elsewhere (the user last worked in the host), a double-click
// as a touchpad taps it (each press released at once) on the Drive knob and on
// the in fader: each entry takes the typed value and Return commits it.
void typeValuesAfterATap (EditorSession& session);

// A value entry open (a tapped double-click on the Drive knob, then on the in
// fader) and the pointer resting on it, the keyboard moves as a host or a
// window manager moves it. To the host's window right away (the host settling
// the click): the entry keeps the keyboard and takes the typed value. To
// another program's window, at once or a second after opening: that window
// keeps the keyboard and gets the typing, the value stays, and the entry has
// ended (with the keyboard back in the editor's window, typing changes nothing).
void moveTheKeyboardAwayFromAnEntry (EditorSession& session);

// A value entry open (Drive, then the in fader), the keyboard goes to another
// program, which gets the typing, and the entry ends. The window manager then
// gives the keyboard back to the editor's window, with no click into it: the
// next shortcut key (A) acts. Run where the window takes the keyboard itself
// when what last had it there is gone, as the Standalone's window does.
void comeBackToTheWindowAfterAnEntryEnded (EditorSession& session);

// A value typed into an entry (Drive, the in and the out fader) with Return or
// Escape, and the save dialog closed by Return, SAVE or CANCEL: a shortcut key
// (A) sent together with what closes it acts at once, without a click into
// the editor first.
void pressAShortcutRightAfterAnEntryOrADialog (EditorSession& session);

// A value entry open (Drive, then the in fader) with a value typed: a press
// anywhere else in the editor (the same control outside the field, dragged;
// B; ">"; an empty spot), also where the host's window took the keyboard just
// before it, or the wheel over the same control, ends the entry first (the
// typing dropped) and then acts as without an entry; Tab takes the value as
// Return does. After each, nothing typed reaches a field and A acts at once.
void pressElsewhereDuringAnEntry (EditorSession& session);

// Double-click the clip-mode slider away from "HARD": it returns to "HARD",
// and keys typed afterwards go nowhere (no entry field opens on the slider).
void doubleClickTheClipModeSlider (EditorSession& session);

// Open and close the editor `times` times while audio plays.
void openAndCloseWhileAudioPlays (EditorSession& session, int times);

// The changed area between two pictures of the editor below its top bar (menus
// that open there), in editor units, leaving out the meters and the knob
// captions; empty when nothing changed.
juce::Rectangle<int> changedAreaBelowTopBar (const EditorMap& map, const juce::Image& before, const juce::Image& after);
} // namespace e2e::Stories
