#pragma once

#include <atomic>

// Switches the editor keeps in the processor, so they outlive the editor.
// uiAdvPanelOpen and bit 0 of shortcutsFlags are saved with the host state;
// deltaListen is not saved. The editor writes them on the message thread, a
// host restore may write the first two on its own thread, and the audio thread
// reads deltaListen once per sub-block.
struct InterfaceFlags
{
    // shortcutsFlags bits: shortcuts enabled; the shared shortcut setting has
    // decided bit 0 in this instance (a host restore then leaves it alone).
    static constexpr int shortcutsEnabledBit = 1;
    static constexpr int shortcutsDecidedBit = 2;

    std::atomic<bool> uiAdvPanelOpen { false };
    std::atomic<int> shortcutsFlags { shortcutsEnabledBit };
    std::atomic<bool> deltaListen { false };
};
