#pragma once

#include "ui/rescale/Row.h"

namespace tobRescale
{
// The rows of the size menu on a rounded dark panel.
class Surface::Menu : public juce::Component
{
public:
    Menu();
    ~Menu() override;

    // Whether the rows are exactly these sizes, in this order.
    bool showsSizes (const std::vector<int>& sizes) const;

    void paint (juce::Graphics&) override;

    std::vector<std::unique_ptr<Row>> rows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Menu)
};
} // namespace tobRescale
