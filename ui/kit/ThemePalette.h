#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

// The interface's fixed colours, addressed by index. Entries 5, 9 and 12 are
// unused and kept so that indices stay stable.
namespace ThemePalette
{
inline constexpr std::array<uint32_t, 16> argb {
    0xFFF2F0E9, //  0 light text (bar buttons, dialogs)
    0xFF1C1C1C, //  1 dark text; info toggle fill; browser rows
    0xFF383838, //  2 resting fill of plain bar buttons; editor controls
    0xFF4C4C4C, //  3 hover fill of plain bar buttons; dialog window; browser panel
    0xFF2D2D2D, //  4 resting fill of role-coloured bar buttons; text-input field
    0xFF000000, //  5 (unused)
    0xFF8E232F, //  6 active fill / accent red
    0xFFD368AC, //  7 alternative (pink) hover
    0xFF8E8E8E, //  8 text of disabled role-coloured buttons
    0xFF000000, //  9 (unused)
    0xFF231F20, // 10 unlit meter segments
    0xFFE8E4D6, // 11 lit meter segments; knob value texts
    0xFF000000, // 12 (unused)
    0xFF8E232F, // 13 red meter segments
    0xFFE5AC15, // 14 amber meter segments
    0xFF8E8E8E, // 15 hovered browser rows
};

inline juce::Colour colour (int index) noexcept
{
    return juce::Colour (argb[(size_t) juce::jlimit (0, (int) argb.size() - 1, index)]);
}
} // namespace ThemePalette
