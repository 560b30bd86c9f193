/*
 * Picks a bar button's fill and text colour from a state snapshot. Without roleColours both come
 * from the theme palette. With it, the role selects a row of fixed colours, and the base blends
 * towards a hover colour as the hover level rises.
 */
#include "ui/kit/BarButtonColours.h"

#include "ui/kit/ThemePalette.h"

namespace
{
struct RoleRow
{
    juce::uint32 base, hover, text;
};

constexpr juce::uint32 white = 0xFFFFFFFF;
constexpr RoleRow restingRow { 0xFF2D2D2D, 0xFF4C4C4C, white };
constexpr RoleRow activeRedRow { 0xFF8E232F, 0xFFC84D5D, white };
constexpr RoleRow modeTwoRow { white, 0xFFD67A85, 0xFF8E232F };
constexpr RoleRow infoOnRow { 0xFFD368AC, 0xFFDC91C2, white };

bool isModeRole (const juce::String& role) { return role == "oversampling" || role == "clip"; }
bool isInfoRole (const juce::String& role) { return role == "manual" || role == "website" || role == "shortcut"; }

RoleRow roleRow (const BarButtonColourState& s)
{
    // Mode roles go by modeIndex alone and ignore on and selected; the default -1, like 0, gives
    // the resting row.
    if (isModeRole (s.role))
        return s.modeIndex == 1 ? activeRedRow : s.modeIndex == 2 ? modeTwoRow : restingRow;

    if (isInfoRole (s.role))
        return (s.on || s.selected) ? infoOnRow : restingRow;

    return s.on ? activeRedRow : restingRow;
}
} // namespace

BarButtonColours BarButtonColours::forState (const BarButtonColourState& s)
{
    if (! s.roleColours)
    {
        const float hover = s.enabled ? juce::jlimit (0.0f, 1.0f, s.hoverLevel) : 0.0f;
        const bool light = s.enabled && (s.on || s.selected || s.lightText);
        return { ThemePalette::colour (2).interpolatedWith (ThemePalette::colour (3), hover),
                 ThemePalette::colour (light ? 0 : 1) };
    }

    // Checked before the role, so a disabled button looks the same whatever its role, toggle or
    // hover.
    if (! s.enabled)
        return { ThemePalette::colour (4).withAlpha ((juce::uint8) 0x8C), ThemePalette::colour (8) };

    const auto row = roleRow (s);
    const auto base = juce::Colour (row.base);
    const auto hover = s.pinkHover ? ThemePalette::colour (7) : juce::Colour (row.hover);
    // Only the top needs a limit here, as levels up to 0.001, negatives included, leave the base
    // untouched.
    const auto fill = s.hoverLevel > 0.001f ? base.interpolatedWith (hover, juce::jmin (1.0f, s.hoverLevel)) : base;
    return { fill, s.lightText ? juce::Colour (white) : juce::Colour (row.text) };
}
