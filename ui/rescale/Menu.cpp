/*
 * Compares the menu's rows with a wanted list of sizes, paints the panel behind them and detaches
 * the rows before deleting them.
 */
#include "ui/rescale/Menu.h"

#include "ui/kit/ThemePalette.h"
#include "ui/rescale/RescaleLayout.h"

namespace tobRescale
{
Surface::Menu::Menu() = default;

Surface::Menu::~Menu()
{
    // Rows go first while the menu still knows them as children.
    for (auto& row : rows)
        removeChildComponent (row.get());
    rows.clear();
}

bool Surface::Menu::showsSizes (const std::vector<int>& sizes) const
{
    // The counts must match first, because the loop indexes rows with positions taken from sizes.
    if (sizes.size() != rows.size())
        return false;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (rows[i]->getPercent() != sizes[i])
            return false;
    return true;
}

void Surface::Menu::paint (juce::Graphics& g)
{
    g.setColour (ThemePalette::colour (2));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), layout::menuCornerSize);
}
} // namespace tobRescale
