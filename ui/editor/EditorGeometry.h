#pragma once

#include "engine/dsp/ClipModes.h"

#include <array>

// The editor's fixed layout, in units of its 752 x 480 base size (the wrapper
// scales it): every control, caption, meter and panel, the developer page's
// grid, and the few drawing measures the artwork must share with the controls.
// Plain constexpr data: the editor lays its components out from it and the
// artwork generator (tools/artgen) paints the backgrounds from it, so the two
// always agree. Bounds of a panel's children are relative to the panel.
namespace EditorGeometry
{
struct Box
{
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const noexcept { return x + w; }
    constexpr int bottom() const noexcept { return y + h; }
    constexpr float centreX() const noexcept { return (float) x + (float) w * 0.5f; }
    constexpr float centreY() const noexcept { return (float) y + (float) h * 0.5f; }
    constexpr bool operator== (const Box& o) const noexcept { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

constexpr int cmin (int a, int b) noexcept { return a < b ? a : b; }
constexpr int cmax (int a, int b) noexcept { return a > b ? a : b; }

constexpr int width = 752;
constexpr int height = 480;
constexpr Box editor { 0, 0, width, height };
constexpr int headerHeight = 64;

//==============================================================================
// Top bar: every button 34 high at y 15, placed from the right edge leftwards.
// "<", the preset display and ">" touch, "A" and "B" touch, and a 12-unit gap
// separates ">" from "A", "B" from "+" and "+" from "BYP".
namespace TopBar
{
constexpr int y = 15;
constexpr int size = 34;
constexpr int gap = 12;

constexpr Box prevPreset { 172, y, size, size };
constexpr Box bypass { width - 98, y, 50, size };
constexpr Box advancedToggle { bypass.x - gap - size, y, size, size };
constexpr Box slotB { advancedToggle.x - gap - size, y, size, size };
constexpr Box slotA { slotB.x - size, y, size, size };
constexpr Box nextPreset { slotA.x - gap - size, y, size, size };
constexpr Box presetDisplay { prevPreset.right(), y, nextPreset.x - prevPreset.right(), size };

// From "<" to the end of "BYP": the strip the artwork recesses behind the bar.
constexpr Box strip { prevPreset.x, y, bypass.right() - prevPreset.x, size };
} // namespace TopBar

//==============================================================================
// Knobs and faders.
constexpr Box inputKnob { 156, 96, 40, 199 }; // vertical fader
constexpr Box outputKnob { 556, 96, 40, 199 }; // vertical fader
constexpr Box hpfKnob { 144, 336, 64, 64 };
constexpr Box midKnob { 240, 336, 64, 64 };
constexpr Box sideKnob { 448, 336, 64, 64 };
constexpr Box lpfKnob { 544, 336, 64, 64 };
constexpr Box driveKnob { 240, 112, 128, 128 };
constexpr Box ceilingKnob { 384, 112, 128, 128 };

// Captions, each measured from its own knob.
constexpr Box faderCaption (Box k) noexcept { return { k.x - 16, cmin (height - 24, k.bottom() - 12), k.w + 32, 24 }; }
constexpr Box bigKnobCaption (Box k) noexcept { return { k.x - 16, cmin (height - 40, k.bottom()), k.w + 32, 40 }; }
constexpr Box smallKnobCaption (Box k) noexcept { return { k.x - 16, cmin (height - 24, k.bottom() + 8), k.w + 32, 24 }; }

constexpr Box inLabel = faderCaption (inputKnob);
constexpr Box outLabel = faderCaption (outputKnob);
constexpr Box ceilingLabel = bigKnobCaption (ceilingKnob);
constexpr Box driveLabel = bigKnobCaption (driveKnob);
constexpr Box midLabel = smallKnobCaption (midKnob);
constexpr Box sideLabel = smallKnobCaption (sideKnob);
// The filter knobs have no caption component: the artwork prints theirs, on
// the row and in the style of "mid" and "side".
constexpr Box hpfCaption = smallKnobCaption (hpfKnob);
constexpr Box lpfCaption = smallKnobCaption (lpfKnob);

// Knob sweep in radians, clockwise from 12 o'clock.
constexpr float pi = 3.14159265358979323846f;
constexpr float knobStartAngle = 1.25f * pi;
constexpr float knobEndAngle = 2.75f * pi;
// Fader thumbs travel over the whole fader height. The thumb picture is
// faderThumbHeight tall; its visible cap is the faderCapHeight below
// faderCapInset, and the cap's centre marks the value. So the cap stops above
// the caption, which overlaps the fader's lowest 12 units, at the lowest value.
constexpr int faderThumbHeight = 39;
constexpr int faderCapInset = 1;
constexpr int faderCapHeight = 24;
// Centre of the cap at the highest and the lowest value, for a fader f.
constexpr float faderCapCentreTop (Box f) noexcept { return (float) f.y + (float) faderCapInset + (float) faderCapHeight * 0.5f; }
constexpr float faderCapCentreBottom (Box f) noexcept
{
    return (float) (f.bottom() - faderThumbHeight + faderCapInset) + (float) faderCapHeight * 0.5f;
}

//==============================================================================
// Clip-mode slider: one position per clip mode; the thumb is kept inside the track.
constexpr Box clipModeSlider { 224, 280, 308, 39 };
constexpr Box clipModeLabel { clipModeSlider.x, clipModeSlider.bottom() - 12, clipModeSlider.w, 40 };
constexpr int clipModePositions = ClipModes::count;
constexpr int clipModeThumbWidth = 24;
constexpr int clipModeThumbIndent = 12;

//==============================================================================
// LED meters: two columns of LEDs each.
constexpr Box grMeter { 56, 124, 48, 272 };
constexpr Box peakMeter { 648, 124, 48, 272 };

namespace Leds
{
constexpr int count = 15;            // per column
constexpr float size = 17.0f;        // at full scale
constexpr float gap = 1.5f;
constexpr float fullScaleHeight = 276.0f; // a column's height at full scale
// Level in dB at which LED i is fully lit (LED 0 first).
constexpr std::array<float, count> peakThresholds { -65, -50, -45, -40, -35, -30, -26, -22, -18, -15, -12, -10, -7, -3, -0.5f };
constexpr std::array<float, count> grThresholds { -0.5f, -1, -2, -3, -4, -5, -6, -8, -10, -12, -14, -16, -18, -20, -24 };
} // namespace Leds

//==============================================================================
// Overlays and the mono background.
constexpr Box bypassOverlay { 0, headerHeight, width, cmax (0, height - headerHeight) };
constexpr Box monoBackground = editor;

// Advanced panel and its children.
constexpr Box advancedPanel { width - 240, 72, 224, 256 };
namespace Advanced
{
constexpr Box oversamplingButton { 48, 16, 128, 32 };
constexpr Box stereoModeButton { 48, 56, 128, 32 };
constexpr Box msButton { 48, 96, 128, 32 };
constexpr Box limiterModeButton { 48, 136, 128, 32 };
constexpr Box deltaButton { 48, 176, 128, 32 };
constexpr Box versionLabel { 16, deltaButton.bottom() + 8, 192, 24 };
} // namespace Advanced

// Info panel, its toggle (on the logo) and its buttons.
constexpr Box infoPanelToggle { 32, 0, 128, 64 };
constexpr Box infoPanel { 8, 72, 240, 288 };
namespace Info
{
constexpr Box about { 16, 24, 208, 112 }; // product, maker and version, above the buttons
constexpr Box manualButton { 56, 152, 128, 32 };
constexpr Box websiteButton { 56, 192, 128, 32 };
constexpr Box shortcutsButton { 56, 232, 128, 32 };
} // namespace Info

//==============================================================================
// Developer page and its grid. A left column of rows and switches, then two
// columns of caption + slider that share what is left of the page's width, so
// every slider and its value box ends inside the page at any page width.
constexpr Box developerPage { 12, 64, cmin (width, 1080) - 24, cmin (height, 340) - 76 };
namespace Developer
{
constexpr int pageWidth = developerPage.w;
constexpr int margin = 18;         // left and right of the page
constexpr int rightBlockX = 255;   // where the two right-hand columns begin
constexpr int columnGap = 16;
constexpr int captionWidth = 90;
constexpr int columnWidth = cmax (180, (pageWidth - margin - rightBlockX - columnGap) / 2); // S
constexpr int sliderWidth = columnWidth - captionWidth;                                     // U
constexpr int secondCaptionX = rightBlockX + columnWidth + columnGap;                       // V
constexpr int secondSliderX = secondCaptionX + captionWidth;                                // X
constexpr int firstSliderX = rightBlockX + captionWidth;

constexpr int rowPitch = 26;
constexpr int denseRowPitch = 17; // the ten per-mode trim and EQ rows, each a pitch high
constexpr int modeGainRowsLeft = 6;

constexpr Box pageButton { 18, 9, 221, 25 };

// Rows 0..3: "EXCITER", "RECTIFIER", "TRANSIENT", "STEREO MIS" and their sliders.
constexpr Box valueCaption (int row) noexcept { return { 18, 39 + rowPitch * row, 74, 22 }; }
constexpr Box valueSlider (int row) noexcept { return { 92, 38 + rowPitch * row, 147, 26 }; }
constexpr Box satPushCaption = valueCaption (0);
constexpr Box satPushSlider = valueSlider (0);
constexpr Box grReleaseCaption { 18, 39, 221, 22 };
constexpr Box grReleaseSlider { 80, 61, 96, 96 };

constexpr Box memoryToggle { 18, 143, 221, 25 };
constexpr Box slewToggle { 18, 169, 221, 25 };
constexpr Box dynBiasToggle { 18, 195, 221, 25 };
constexpr Box transientToggle { 18, 221, 221, 25 };
constexpr Box driveToggle { rightBlockX, 195, columnWidth, 25 };
constexpr Box staticBiasToggle { secondCaptionX, 195, columnWidth, 25 };

// Rows 0..1.
constexpr Box dspKnobCaption (int row) noexcept { return { rightBlockX, 39 + rowPitch * row, captionWidth, 22 }; }
constexpr Box dspKnob (int row) noexcept { return { firstSliderX, 38 + rowPitch * row, sliderWidth, 26 }; }

// Modes 0..9: six rows in the left column, the rest in the right one.
constexpr Box modeGainCaption (int mode) noexcept
{
    return mode < modeGainRowsLeft ? Box { rightBlockX, 39 + rowPitch * mode, captionWidth, 22 }
                                   : Box { secondCaptionX, 39 + rowPitch * (mode - modeGainRowsLeft), captionWidth, 22 };
}
constexpr Box modeGainSlider (int mode) noexcept
{
    return mode < modeGainRowsLeft ? Box { firstSliderX, 38 + rowPitch * mode, sliderWidth, 26 }
                                   : Box { secondSliderX, 38 + rowPitch * (mode - modeGainRowsLeft), sliderWidth, 26 };
}
constexpr Box modeTrimCaption (int mode) noexcept { return { rightBlockX, 39 + denseRowPitch * mode, captionWidth, denseRowPitch }; }
constexpr Box modeTrimSlider (int mode) noexcept { return { firstSliderX, 38 + denseRowPitch * mode, sliderWidth, denseRowPitch }; }
constexpr Box modeEqCaption (int mode) noexcept { return { secondCaptionX, 39 + denseRowPitch * mode, captionWidth, denseRowPitch }; }
constexpr Box modeEqSlider (int mode) noexcept { return { secondSliderX, 38 + denseRowPitch * mode, sliderWidth, denseRowPitch }; }
} // namespace Developer

//==============================================================================
// The values the layout rules give at the base size.
static_assert (TopBar::nextPreset == Box { 482, 15, 34, 34 } && TopBar::presetDisplay == Box { 206, 15, 276, 34 });
static_assert (TopBar::slotA.x == 528 && TopBar::slotB.x == 562 && TopBar::advancedToggle.x == 608 && TopBar::bypass.x == 654);
static_assert (inLabel == Box { 140, 283, 72, 24 } && outLabel == Box { 540, 283, 72, 24 });
static_assert (ceilingLabel == Box { 368, 240, 160, 40 } && driveLabel == Box { 224, 240, 160, 40 });
static_assert (midLabel == Box { 224, 408, 96, 24 } && sideLabel == Box { 432, 408, 96, 24 });
static_assert (clipModeLabel == Box { 224, 307, 308, 40 } && Advanced::versionLabel.y == 216);
static_assert (inputKnob.bottom() - faderThumbHeight + faderCapInset + faderCapHeight < inLabel.y
                   && outputKnob.bottom() - faderThumbHeight + faderCapInset + faderCapHeight < outLabel.y,
               "at the lowest value a fader's cap stays clear of its caption");
static_assert (developerPage == Box { 12, 64, 728, 264 });
static_assert (Developer::columnWidth == 219 && Developer::sliderWidth == 129 && Developer::secondCaptionX == 490
               && Developer::secondSliderX == 580);
static_assert (Developer::secondSliderX + Developer::sliderWidth <= developerPage.w - Developer::margin,
               "the right-hand column ends inside the page");
static_assert (Developer::modeGainRowsLeft + 4 == ClipModes::count, "the mode-gain rows cover every clip mode");
} // namespace EditorGeometry
