#pragma once

#include <juce_core/juce_core.h>

// Sizes and timings of the preset browser, the preset bar's flash and the A/B
// slot menu, in editor units and milliseconds: the one table both the
// components and the tests read.
namespace PresetUiMetrics
{
// Browser rows and panel.
constexpr int rowHeight = 28;
constexpr int maxVisibleRows = 11;
constexpr int maxListHeight = rowHeight * maxVisibleRows; // 308
constexpr int panelInset = 4;                             // list inside the panel, each side
constexpr int panelPadding = 2 * panelInset;              // added to the list's height
constexpr int gapBelowBar = 6;                            // between the preset bar and the browser
constexpr int reservedRows = 256;
constexpr float panelCornerRadius = 12.0f;

// Browser row drawing.
constexpr float rowCornerRadius = 12.0f;
constexpr int rowTextX = 10;
constexpr int rowRightReserve = 20;   // room for the folder glyph
constexpr int folderGlyphMax = 20;
constexpr float folderGlyphStroke = 1.6f;
constexpr float tickStroke = 2.0f;
constexpr int tickBox = 16;
constexpr float folderFontHeight = 18.0f;
constexpr float rowFontHeight = 17.0f;
constexpr float noticeFontHeight = 14.0f;

// Fades and guards.
constexpr int fadeMs = 250;
constexpr juce::uint32 reopenGuardMs = 220;
constexpr int repositionDelayMs = 1;
constexpr int hoverReleaseDelayMs = 1;

// The preset bar's load flash.
constexpr int loadFlashRiseMs = 50;
constexpr int loadFlashFallMs = 300;
constexpr float loadFlashPeak = 0.4f;
constexpr int loadFlashCount = 1;

// The A/B slot menu and its flash.
constexpr int slotMenuWidth = 160;
constexpr int slotMenuHeight = 128;
constexpr int slotMenuEntryHeight = 32;
constexpr int slotMenuLift = 12;       // the menu points at the button moved up by this
constexpr float slotMenuFontHeight = 18.0f;
constexpr int slotMenuTextInset = 16;
constexpr float slotMenuCornerRadius = 12.0f;
constexpr int slotFlashRiseMs = 60;
constexpr int slotFlashFallMs = 260;
constexpr float slotFlashPeak = 0.4f;
constexpr int slotFlashCount = 2;

// Preset names: at most this many characters (code points) ...
constexpr int maxPresetNameLength = 64;
// ... and bytes of UTF-8, so that the name, ".tob" and the atomic writer's
// temporary sibling ("." + file name + "." + 16 hex digits + ".tmp") stay
// within the 255 bytes a file name may have.
constexpr int maxFileNameBytes = 255;
constexpr int temporaryNameExtraBytes = 1 + 1 + 16 + 4;
constexpr int presetExtensionBytes = 4;
constexpr int maxPresetNameBytes = maxFileNameBytes - presetExtensionBytes - temporaryNameExtraBytes; // 229

static_assert (maxListHeight == 308);
static_assert (maxPresetNameBytes == 229);
static_assert (slotMenuEntryHeight * 4 == slotMenuHeight, "four entries fill the menu");
} // namespace PresetUiMetrics
