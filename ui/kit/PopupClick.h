#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tobrek::ui
{
// A click that asks for a context menu: the right button, or the left button
// with Ctrl held. JUCE's isPopupMenu counts Ctrl+click only on macOS; the
// plug-in treats it alike on every system.
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || (mods.isLeftButtonDown() && mods.isCtrlDown());
}
} // namespace Tobrek::ui
