#pragma once

// Mouse and keyboard input through the X server's XTest extension, as a user's
// devices produce it: the server routes every event to the window under the
// pointer or to the focused window, whichever program or copy of JUCE owns it
// (a hosted plug-in's editor is a window of the plug-in's own JUCE). Only the
// events are sent here; the caller runs its message loop to let them arrive.
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace e2e
{
class RealInput
{
public:
    enum Modifier
    {
        none = 0,
        shift = 1,
        ctrl = 2,
        alt = 4
    };

    RealInput();
    ~RealInput();

    // False without an X server or without XTest; every call is then a no-op.
    bool isAvailable() const noexcept;

    void moveTo (juce::Point<int> screen);
    void press (int button = 1);
    void release (int button = 1);

    // Wheel notches: positive scrolls down (button 5), negative up (button 4).
    void wheel (int notches);

    // A key by its X keysym name ("Return", "Escape", "BackSpace", "a", "Right"),
    // with the modifiers held around it.
    void key (const char* keysymName, int modifiers = none);

    // One key alone, pressed or released (a modifier held across other steps).
    void keyDown (const char* keysymName);
    void keyUp (const char* keysymName);

    // Plain text: letters, digits, blanks and a few punctuation marks.
    void typeText (const juce::String& text);

    juce::Point<int> pointer() const;

    // The X window under the pointer that has no child there (a plug-in's own
    // window when the pointer is over a hosted editor); 0 when none.
    unsigned long windowUnderPointer() const;

    // Gives the keyboard focus to that window, as a window manager or an XEmbed
    // host does when the user clicks into it.
    void focusWindow (unsigned long window);

    // The same request, sent without waiting for it to be done: from inside a
    // moment when the X server serves another client alone (a server grab),
    // where waiting would never end. The server carries it out afterwards.
    void askFocusFor (unsigned long window);

    // Makes the pointer's buttons mean what they mean already: the X server
    // tells every client that they were mapped anew (MappingNotify).
    void remapPointerButtons();

    // Takes the keyboard focus off every window (to the screen's root), as when
    // the user last worked in another program or in the host's own window.
    void focusNoWindow();

    // Gives the keyboard focus to a small window of this connection's own in
    // the screen's bottom-right corner, away from the pointer, as when the
    // user activates another program: the keys go there.
    void focusOtherProgram();

    // The X server's focus window, 0 when none.
    unsigned long focusedWindow() const;

    // Everything sent so far has reached the server.
    void sync();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (RealInput)
};
} // namespace e2e
