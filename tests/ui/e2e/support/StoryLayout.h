#pragma once

// Where the editor's menus and dialogs appear, in editor units, from the
// tables the components themselves are laid out from.
#include "ui/dialogs/DialogLayout.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/rescale/RescaleLayout.h"

namespace e2e::StoryLayout
{
using EditorGeometry::Box;

// A spot of the editor where a click does nothing: the caption strip at its bottom.
constexpr Box inertSpot { EditorGeometry::width / 2 - 40, EditorGeometry::height - 16, 80, 12 };

// The preset browser: under the preset bar, as wide as "<", the display and ">",
// rows of 28 inside a 4-unit inset.
namespace Browser
{
constexpr int rowHeight = 28;
constexpr int inset = 4;
constexpr int gapBelowBar = 6;
constexpr Box bar { EditorGeometry::TopBar::prevPreset.x, EditorGeometry::TopBar::y,
                    EditorGeometry::TopBar::nextPreset.right() - EditorGeometry::TopBar::prevPreset.x,
                    EditorGeometry::TopBar::size };
constexpr int top = bar.bottom() + gapBelowBar;
constexpr int maxVisibleRows = 11;

constexpr Box row (int index) noexcept { return { bar.x + inset, top + inset + rowHeight * index, bar.w - 2 * inset, rowHeight }; }
// The whole area a browser of up to eleven rows covers.
constexpr Box area { bar.x, top, bar.w, rowHeight * maxVisibleRows + 2 * inset };
} // namespace Browser

// The A/B slot menu's four entries, 32 units high, stacked from its top.
namespace SlotMenu
{
constexpr int width = 160;
constexpr int height = 128;
constexpr int entryHeight = 32;
enum Entry
{
    copyToOther = 0,
    copyState = 1,
    pasteState = 2,
    resetToDefault = 3
};
} // namespace SlotMenu

// The size menu: anchored left of the resize button, 8 units above the editor's bottom.
namespace SizeMenu
{
namespace L = tobRescale::layout;
constexpr Box button { EditorGeometry::width - L::buttonRightInset, EditorGeometry::height - L::buttonBottomInset,
                       L::buttonSize, L::buttonSize };
constexpr int rows = (int) L::percents.size(); // every size fits on the test's 1920 x 1200 screen
constexpr int menuHeight = L::menuHeightFor (rows);
constexpr Box menu { button.x - L::menuGapToButton - L::menuWidth, EditorGeometry::height - menuHeight - L::menuBottomMargin,
                     L::menuWidth, menuHeight };
constexpr Box row (int index) noexcept { return { menu.x, menu.y + L::rowYFor (index), L::menuWidth, L::rowHeight }; }
constexpr int rowOf (int percent) noexcept
{
    for (int i = 0; i < rows; ++i)
        if (L::percents[(size_t) i] == percent)
            return i;
    return -1;
}
} // namespace SizeMenu

// Dialog cards, centred in the editor, buttons in one row 54 units above the bottom.
namespace Dialog
{
namespace L = TobDialog::Layout;
constexpr Box card (int w, int h) noexcept { return { (EditorGeometry::width - w) / 2, (EditorGeometry::height - h) / 2, w, h }; }
constexpr Box button (Box card, int index, int count) noexcept
{
    return { card.x + (card.w - L::buttonRowWidth (count)) / 2 + index * L::buttonPitch, card.bottom() - L::buttonRowFromBottom,
             L::buttonWidth, L::buttonHeight };
}
// A confirmation whose message takes one or two lines.
constexpr Box shortConfirm = card (L::confirmWidth, L::confirmMinHeight);
constexpr Box presetName = card (L::textInputWidth, L::presetNameHeight);
} // namespace Dialog
} // namespace e2e::StoryLayout
