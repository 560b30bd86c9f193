#pragma once

class BrashivoreAudioProcessor;
class StateClipboard;

// The four actions of the A/B slot menu on a processor, without any window.
// Each returns true when it changed something; a failure changes nothing.
// Message thread.
namespace SlotMenuActions
{
// The slot other than this one (0 A, 1 B).
int otherSlot (int slot) noexcept;

// Copies the slot into the other one (snapshot, key, dirty state, baseline).
bool copyToOtherSlot (BrashivoreAudioProcessor& processor, int slot);

// Puts the slot's state, key, dirty flag and baseline on the clipboard.
bool copyState (BrashivoreAudioProcessor& processor, int slot, StateClipboard& clipboard);

// Whether the clipboard holds a state this processor can paste.
bool canPaste (BrashivoreAudioProcessor& processor, const StateClipboard& clipboard);

// Replaces the slot with the clipboard's state (applied live when the slot is
// active, "Bypass" kept); the key becomes "Factory/Default" when it is
// unknown here.
bool pasteState (BrashivoreAudioProcessor& processor, int slot, const StateClipboard& clipboard);

// Gives the slot the "Factory/Default" preset; the live values change only
// when the slot is active.
bool resetToDefault (BrashivoreAudioProcessor& processor, int slot);
} // namespace SlotMenuActions
