#pragma once

// Sizes, positions and timings of the in-editor dialogs, in editor units. The
// contents, the hosts and their tests read them from here only.
namespace TobDialog::Layout
{
// Host: fades, scrim and the size used for a content without one.
inline constexpr double fadeMs = 250.0;
inline constexpr int fadeTimerMs = 16;
inline constexpr float scrimAlpha = 0.55f;
inline constexpr int defaultContentWidth = 640;
inline constexpr int defaultContentHeight = 384;

// Card parts shared by every content.
inline constexpr int sideMargin = 12;       // header row inset left and right
inline constexpr int headerTop = 6;
inline constexpr int headerLabelShrink = 12; // label height = header row - this
inline constexpr int headerTextExtra = 10;   // header label = its text width + this
inline constexpr float textFontHeight = 16.0f;

// Dialog buttons: one row, 128 x 32, 148 apart, 54 above the card's bottom.
inline constexpr int buttonWidth = 128;
inline constexpr int buttonHeight = 32;
inline constexpr int buttonPitch = 148;
inline constexpr int buttonRowFromBottom = 54;
inline constexpr float buttonCornerRadius = 12.0f;
inline constexpr float buttonFontHeight = 16.0f;

// Width that a row of n buttons takes.
constexpr int buttonRowWidth (int n) { return n <= 0 ? 0 : buttonWidth + (n - 1) * buttonPitch; }

// Confirm and three-choice cards: 480 wide, height from the message height V.
inline constexpr int confirmWidth = 480;
inline constexpr int confirmMeasureWidth = 452;
inline constexpr int confirmHeaderHeight = 40;
inline constexpr int confirmMinHeight = 180;         // while V < confirmShortMessage
inline constexpr int confirmShortMessage = 68;
inline constexpr int confirmChromeHeight = 112;      // card = V + this while V < confirmScrollMessage
inline constexpr int confirmScrollMessage = 248;
inline constexpr int confirmMaxHeight = 360;         // from there on the message scrolls
inline constexpr int confirmMessageInset = 14;
inline constexpr int confirmMessageFloor = 100;      // message height = max (H, this) - this, ...
inline constexpr int messageBottomGap = 12;

// Message label: a right gutter for the scroll bar, padding round the text.
inline constexpr int messageGutter = 14;
inline constexpr int scrollBarWidth = 10;
inline constexpr int messagePadding = 4;
inline constexpr double wheelStepSmooth = 512.0;
inline constexpr double wheelStepNotched = 140.0;
inline constexpr double scrollSingleStep = 20.0;

// Text-input cards.
inline constexpr int textInputWidth = 640;
inline constexpr int textInputHeight = 384;
inline constexpr int textInputHeaderHeight = 48;
inline constexpr int textMessageOneLine = 28;   // B below: message share 40
inline constexpr int textMessageShareOneLine = 40;
inline constexpr int textMessageTwoLines = 68;  // B below: share B + 12, else 80
inline constexpr int textMessageShareMax = 80;
inline constexpr int fieldInset = 24;
inline constexpr int fieldButtonArea = 72;      // below the field: gap and button row

// Preset-name card.
inline constexpr int presetNameHeight = 224;
inline constexpr float presetMessageFontHeight = 15.0f;
inline constexpr int presetMessageOneLine = 24;
inline constexpr int presetMessageMax = 36;
inline constexpr int presetBlockHeight = 94;    // message gap, field and button row
inline constexpr int presetFieldGap = 8;
inline constexpr int presetFieldHeight = 32;

// Text fields: longest text they take in (typed, pasted or from the PASTE button).
inline constexpr int maxSingleLineChars = 256;
inline constexpr int maxMultiLineChars = 4096;
} // namespace TobDialog::Layout
