#pragma once

#include "ui/kit/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace TobDialog
{
// The A/B slot menu: four stacked entries. A click runs the entry's action
// and then onDismiss (when the menu still exists), which closes the menu.
class TobStateMenu : public juce::Component
{
public:
    TobStateMenu();
    ~TobStateMenu() override;

    // Adds the entry with its action and rounded corners.
    void setupButton (BarButton& entry, std::function<void()> action, bool roundTopLeft, bool roundTopRight,
                      bool roundBottomLeft, bool roundBottomRight);

    // The four entries, top to bottom.
    BarButton& getEntry (int index) { return *entries[(size_t) juce::jlimit (0, 3, index)]; }

    std::function<void()> onDismiss;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<std::unique_ptr<BarButton>, 4> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobStateMenu)
};
} // namespace TobDialog
