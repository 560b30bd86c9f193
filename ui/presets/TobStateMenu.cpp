/*
 * Builds four entries and stacks them in one column. The constructor only makes the buttons;
 * setupButton adds them as children, so an entry without it is neither shown nor laid out, and the
 * order of those calls sets the order from top to bottom.
 */
#include "ui/presets/TobStateMenu.h"

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/presets/PresetUiMetrics.h"

namespace TobDialog
{
TobStateMenu::TobStateMenu()
{
    setOpaque (false);
    for (auto& e : entries)
        e = std::make_unique<BarButton> (juce::String(), makeMontserratFont (PresetUiMetrics::slotMenuFontHeight));
    setSize (PresetUiMetrics::slotMenuWidth, PresetUiMetrics::slotMenuHeight);
}

TobStateMenu::~TobStateMenu() = default;

void TobStateMenu::setupButton (BarButton& entry, std::function<void()> action, bool roundTopLeft, bool roundTopRight,
                                bool roundBottomLeft, bool roundBottomRight)
{
    addAndMakeVisible (entry);
    entry.lightText = true;
    entry.justification = juce::Justification::centredLeft;
    entry.textInset = PresetUiMetrics::slotMenuTextInset;
    const auto r = [] (bool round) { return round ? PresetUiMetrics::slotMenuCornerRadius : 0.0f; };
    entry.cornerRadii = { r (roundTopLeft), r (roundTopRight), r (roundBottomLeft), r (roundBottomRight) };
    entry.invalidateOutline();
    entry.getProperties().set ("tobStateMenuButton", true);

    juce::Component::SafePointer<TobStateMenu> self (this);
    entry.onClick = [self, action = std::move (action)] {
        // The action may close the menu and with it this handler: work on copies.
        const auto run = action;
        const auto menuRef = self;
        if (run)
            run();
        // menuRef is null if the action deleted the menu. onDismiss is copied too, as running it
        // may delete the menu that holds it.
        if (auto* menu = menuRef.getComponent())
            if (auto dismiss = menu->onDismiss)
                dismiss();
    };
    // Adding a child does not trigger a layout, and the size was already set in the constructor,
    // so it is run by hand.
    resized();
}

void TobStateMenu::paint (juce::Graphics&) {}

void TobStateMenu::resized()
{
    int y = 0;
    for (auto* child : getChildren())
    {
        if (auto* entry = dynamic_cast<BarButton*> (child))
        {
            // Cut to the height left: in a menu 100 high with entries of 30, four entries get 30,
            // 30, 30 and 10.
            const int h = juce::jmin (PresetUiMetrics::slotMenuEntryHeight, juce::jmax (0, getHeight() - y));
            entry->setBounds (0, y, getWidth(), h);
            y += h;
        }
    }
}
} // namespace TobDialog
