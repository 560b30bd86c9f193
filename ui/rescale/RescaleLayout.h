#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Sizes, timings and geometry of the scaling wrapper and its size menu. Menu
// and button coordinates are in content units (the unscaled editor).
namespace tobRescale::layout
{
// The sizes offered, smallest first; 75 is always allowed.
inline constexpr std::array<int, 4> percents { 75, 100, 150, 200 };
inline constexpr int smallestPercent = 75;
inline constexpr int defaultPercent = 100;

// Size protocol.
inline constexpr juce::uint32 requestTimeoutMs = 1500;
inline constexpr int idleTickMs = 200;
inline constexpr int fadeTickMs = 16;
inline constexpr int fadeMs = 250;
inline constexpr int hostSizeTolerance = 1;
// Room left on the display for window frames, docks and task bars.
inline constexpr int screenMarginWidth = 32;
inline constexpr int screenMarginHeight = 72;

// Resize button in the content's bottom-right corner.
inline constexpr int buttonRightInset = 36;
inline constexpr int buttonBottomInset = 34;
inline constexpr int buttonSize = 28;
inline constexpr float iconInset = 6.0f;
inline constexpr float iconStrokeWidth = 1.75f;
inline constexpr float iconRestAlpha = 0.72f;

// Size menu: rows of rowHeight between paddings, right of it a gap to the button.
inline constexpr int menuWidth = 80;
inline constexpr int rowHeight = 32;
inline constexpr int menuPadding = 4;
inline constexpr int menuGapToButton = 4;
inline constexpr int menuBottomMargin = 8;
inline constexpr float menuCornerSize = 12.0f;
inline constexpr float tickBarX = 10.0f;
inline constexpr float tickBarWidth = 2.0f;
inline constexpr float tickBarHeight = 16.0f;
inline constexpr float tickBarCorner = 1.0f;

inline constexpr int menuHeightFor (int rows) noexcept { return rowHeight * rows + 2 * menuPadding; }
inline constexpr int rowYFor (int index) noexcept { return menuPadding + rowHeight * index; }

// The shared palette's entry for the margin a host's larger window leaves
// around the editor: the dark grey of the editor's own edges.
inline constexpr int marginPaletteIndex = 1;

// Colours (ARGB) of the menu that the shared palette does not hold.
inline constexpr juce::uint32 tickBarColour = 0xffd366ac;
inline constexpr juce::uint32 rowTextColour = 0xffa0a0a0;
inline constexpr float disabledRowTextAlpha = 0.45f;
} // namespace tobRescale::layout
