// The size menu of the surface: building, opening, closing, fading, anchoring.
#include "ui/rescale/Surface.h"

#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/ShownOnDesktop.h"

namespace tobRescale
{
std::vector<int> Surface::sizesThatFit() const
{
    std::vector<int> sizes;
    for (const int p : layout::percents)
        if (fitsOnScreen (p))
            sizes.push_back (p);
    if (sizes.empty())
        sizes.push_back (layout::smallestPercent);
    return sizes;
}

void Surface::showMenu()
{
    // Not while the window is still moving to a size, nor over another modal component.
    if (protocol.getPending() != 0)
        return;
    if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        modal != nullptr && modal != menuBox.get())
        return;

    const auto sizes = sizesThatFit();
    if (menuBox == nullptr || menu == nullptr || ! menu->showsSizes (sizes))
        buildMenu (sizes);

    for (auto& row : menu->rows)
    {
        row->isCurrent = row->getPercent() == protocol.getCurrent();
        row->repaint();
        row->setEnabled (fitsOnScreen (row->getPercent()));
    }

    menuBox->setInterceptsMouseClicks (true, true);
    menuBox->setVisible (true);
    if (! menuBox->isCurrentlyModal (false))
    {
        menuBox->rememberFocus();
        menuBox->enterModalState (true);
    }

    menuFade.startOpening (menuBox->getAlpha(), now());
    resizeButton.setMenuOpen (true);
    startTimer (layout::fadeTickMs);
}

void Surface::buildMenu (const std::vector<int>& sizes)
{
    destroyMenu();

    const int n = (int) sizes.size();
    menu = std::make_unique<Menu>();
    menu->setBounds (0, 0, layout::menuWidth, layout::menuHeightFor (n));
    for (int i = 0; i < n; ++i)
    {
        const int p = sizes[(size_t) i];
        auto row = std::make_unique<Row> (p, font, options.clock);
        row->isCurrent = p == protocol.getCurrent();
        row->isFirst = i == 0;
        row->isLast = i == n - 1;
        row->setEnabled (fitsOnScreen (p));
        row->setBounds (0, layout::rowYFor (i), layout::menuWidth, layout::rowHeight);
        row->onClick = [safe = juce::Component::SafePointer<Surface> (this), p] {
            if (safe != nullptr)
                safe->rowClicked (p);
        };
        menu->addAndMakeVisible (*row);
        menu->rows.push_back (std::move (row));
    }

    menuBox = std::make_unique<MenuBox> (*this, *menu, resizeButton.getBounds(), content.get());
    // The arrow size first: with it at 0, the box's new border of 0 leaves the
    // box exactly the menu's size when the look is applied.
    menuBox->setArrowSize (0.0f);
    menuBox->setLookAndFeel (&menuLook);
    menuBox->addComponentListener (this);
    anchorMenuBox();
    menuBox->setAlpha (0.0f);
}

void Surface::closeMenu()
{
    if (menuBox == nullptr || ! menuFade.isOpenOrOpening())
        return;

    menuFade.startClosing (menuBox->getAlpha(), now());
    menuBox->setInterceptsMouseClicks (false, false);
    resizeButton.setMenuOpen (false);
    startTimer (layout::fadeTickMs);

    // The modal state ends after the click or key that closed the menu has
    // been handled, so it cannot fall through to what lies under the box.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Surface> (this)] {
        if (safe != nullptr && safe->menuFade.getState() == MenuFade::State::closing && safe->menuBox != nullptr)
        {
            safe->menuBox->exitModalState (0);
            safe->menuBox->returnFocus(); // typing goes on where it was, also during the fade
        }
    });
}

void Surface::destroyMenu()
{
    if (menuBox != nullptr)
    {
        menuBox->removeComponentListener (this);
        menuBox->setLookAndFeel (nullptr);
        menuBox->exitModalState (0);
        // Hiding a focused box hands the focus to the editor, which cannot
        // take it once the window is gone (closing view, hidden window).
        if (isShownOnDesktop (*menuBox))
            menuBox->returnFocus();
        else if (menuBox->hasKeyboardFocus (true))
            menuBox->giveAwayKeyboardFocus();
        menuBox->setVisible (false);
    }
    menuBox.reset();
    menu.reset();
    menuFade.reset();
    resizeButton.setMenuOpen (false);
}

void Surface::rowClicked (int percent)
{
    if (! menuFade.isOpenOrOpening())
        return;
    closeMenu();
    if (fitsOnScreen (percent))
        requestScale (percent, true);
}

void Surface::anchorMenuBox()
{
    if (menuBox == nullptr)
        return;
    const juce::Rectangle<int> target (resizeButton.getX() - layout::menuWidth - layout::menuGapToButton,
                                       content->getHeight() - menuBox->getHeight() - layout::menuBottomMargin,
                                       layout::menuWidth, menuBox->getHeight());
    if (menuBox->getBounds() != target)
        menuBox->setBounds (target);
}

void Surface::menuTick()
{
    if (menuBox != nullptr && ! isShownOnDesktop (*this))
    {
        destroyMenu();
        startTimer (layout::idleTickMs);
    }

    if (menuBox != nullptr && menuFade.isFading())
    {
        const auto t = now();
        menuBox->setAlpha (menuFade.alphaAt (t));
        switch (menuFade.advance (t))
        {
            case MenuFade::Step::opened: startTimer (layout::idleTickMs); break;
            case MenuFade::Step::closed:
                destroyMenu();
                startTimer (layout::idleTickMs);
                break;
            case MenuFade::Step::none: break;
        }
    }

    // The modal state ended some other way (the host or another component).
    if (menuBox != nullptr && menuFade.getState() == MenuFade::State::open && ! menuBox->isCurrentlyModal (false))
        closeMenu();
}
} // namespace tobRescale
