#pragma once

#include "ui/kit/NativeFocusProbe.h"

#include <juce_core/juce_core.h>

// Whether a typed value entry takes the keyboard for its window: as it opens,
// and back once its window lost it.
//
// Some hosts answer the click that opened the entry by taking the keyboard
// into their own window (jalv.gtk3 moves it to its toolkit's focus window
// inside the window that holds the editor, tens of milliseconds after the
// plug-in's window took it). Only that is undone: shortly after the entry
// opened, before anything is typed, with the pointer still over the window
// (not gone to the host's own controls beside it), and with the keyboard on no
// window or on one that holds the editor's window or shares its top-level
// window. A loss to another top-level window (another program, a host's dialog
// or main window), a later one, or one the window system cannot place, ends the
// entry.
class KeyboardTakeBack
{
public:
    // A host settles the click within a few turns of its event loop; 500 ms
    // leaves room for a loaded machine (a sanitizer build on two cores) and is
    // still shorter than it takes a user to go to another program and type there.
    static constexpr juce::uint32 settleMs = 500;

    struct Loss
    {
        juce::uint32 openedAtMs = 0; // millisecond counter
        juce::uint32 nowMs = 0;
        bool typed = false;
        NativeFocusProbe::Look look;
    };

    static bool takesBack (const Loss& loss) noexcept;

    // The double-click that opens an entry reaches it a little after the
    // user's release: meanwhile the host may have taken the keyboard into its
    // own window (the entry takes it, as the framework always did), or another
    // top-level window may have taken it (a window popping up by itself, the
    // user switching at once), which keeps it: the entry ends.
    static bool takesAtOpening (const NativeFocusProbe::Look& look) noexcept;
};
