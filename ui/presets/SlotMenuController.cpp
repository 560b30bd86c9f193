/*
 * Opens the slot menu in a call-out box, ties its entries to the slot actions and closes it again.
 * A click goes through a weak reference to an action method, then runOnMessageThread,
 * SlotMenuActions and, on success, the flash; where slot data changed, the editor's view of it is
 * refreshed first. menuBox tells whether a menu counts as open, while watchedBox is the box this
 * object listens to. Dismissal from code drops the listener before hiding the box, so the listener
 * callbacks handle a box closed from elsewhere.
 */
#include "ui/presets/SlotMenuController.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/TransparentCalloutLaf.h"
#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/PresetUiTexts.h"
#include "ui/presets/SlotMenuActions.h"
#include "ui/presets/StateClipboard.h"
#include "ui/presets/TobStateMenu.h"

SlotMenuController::SlotMenuController (const PresetUiContext& context, PresetBarController& presetBar,
                                        StateClipboard& sharedClipboard)
    : ctx (context), bar (presetBar), clipboard (sharedClipboard)
{
    jassert (ctx.isComplete());
}

SlotMenuController::~SlotMenuController()
{
    // Listening ends first, so that dismissing the box cannot call back into an object being
    // destroyed.
    stopWatchingBox();
    if (auto* box = menuBox.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, false);
        box->dismiss();
    }
}

// False once a dismissal has started the fade, although the old box still exists for a while, and
// also after the box is deleted, since menuBox is a SafePointer.
bool SlotMenuController::isOpen() const { return menuBox != nullptr; }

TobDialog::TobStateMenu* SlotMenuController::getMenu() const
{
    if (auto* box = menuBox.getComponent())
        for (auto* child : box->getChildren())
            if (auto* menu = dynamic_cast<TobDialog::TobStateMenu*> (child))
                return menu;
    return nullptr;
}

void SlotMenuController::showStateContextMenuForSlot (int slot, juce::Component& anchor)
{
    if (ctx.destroying())
        return;

    if (isOpen())
        dismissStateContextMenu();
    if (closeOtherMenus)
        closeOtherMenus();

    // Checked once, here: the entry is not updated while the menu is open. pasteState validates
    // the clipboard again, so a change in between is handled there.
    const bool pasteAvailable = SlotMenuActions::canPaste (*ctx.processor, clipboard);
    const int s = slot > 0 ? 1 : 0;

    auto menu = std::make_unique<TobDialog::TobStateMenu>();
    // The menu belongs to its box and can outlive this controller, so its handlers hold a weak
    // reference and do nothing once the controller is gone.
    const juce::WeakReference<SlotMenuController> self (this);
    const auto action = [self, s] (void (SlotMenuController::*fn) (int)) {
        return [self, s, fn] {
            if (auto* c = self.get())
                (c->*fn) (s);
        };
    };

    // The corner flags run top left, top right, bottom left, bottom right: the first entry rounds
    // the top of the stack, the last one the bottom.
    menu->setupButton (menu->getEntry (0), action (&SlotMenuController::copyToOtherSlot), true, true, false, false);
    menu->setupButton (menu->getEntry (1), action (&SlotMenuController::copyState), false, false, false, false);
    menu->setupButton (menu->getEntry (2), action (&SlotMenuController::pasteState), false, false, false, false);
    menu->setupButton (menu->getEntry (3), action (&SlotMenuController::resetToDefault), false, false, true, true);
    menu->getEntry (0).setButtonText (s == 0 ? PresetUiTexts::copyAToB : PresetUiTexts::copyBToA);
    menu->getEntry (1).setButtonText (PresetUiTexts::copyState);
    menu->getEntry (2).setButtonText (PresetUiTexts::pasteState);
    menu->getEntry (3).setButtonText (PresetUiTexts::resetToDefault);
    menu->getEntry (2).setEnabled (pasteAvailable);
    menu->onDismiss = [self] {
        if (auto* c = self.get())
            c->dismissStateContextMenu();
    };
    menu->setOpaque (false);
    menu->setSize (PresetUiMetrics::slotMenuWidth, PresetUiMetrics::slotMenuHeight);

    const auto target = ctx.editor->getLocalArea (anchor.getParentComponent(), anchor.getBounds())
                            .translated (0, -PresetUiMetrics::slotMenuLift);
    // The box takes over the menu and deletes itself after it is dismissed, so it is held through
    // SafePointers here.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), target, ctx.editor);
    box.setLookAndFeel (&TobDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    box.addComponentListener (this);
    watchedBox = &box;
    menuBox = &box;
    // fadeIn leaves a component alone that is already visible at full alpha, so the box has to
    // start at 0.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, PresetUiMetrics::fadeMs);
    ctx.restack();
}

void SlotMenuController::dismissStateContextMenu()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (! ctx.destroying())
            runOnMessageThread ([] (SlotMenuController& c) { c.dismissStateContextMenu(); });
        return;
    }

    if (auto* box = menuBox.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);
        // Has to come before the box is hidden, or componentVisibilityChanged would take this for
        // a close from outside.
        stopWatchingBox();
        box->setInterceptsMouseClicks (false, false);

        if (ctx.destroying())
        {
            box->dismiss();
        }
        else
        {
            // The box fades out as a picture of itself and goes once that is done.
            animator.fadeOut (box, PresetUiMetrics::fadeMs);
            box->setVisible (false);
            // The box may be deleted before the delay ends; the SafePointer is then null and the
            // call does nothing.
            juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
            juce::Timer::callAfterDelay (PresetUiMetrics::fadeMs, [safeBox] {
                if (auto* b = safeBox.getComponent())
                    b->dismiss();
            });
        }
    }
    // Cleared without waiting for the fade, so a new menu can open while the old one goes.
    menuBox = nullptr;
}

void SlotMenuController::runOnMessageThread (std::function<void (SlotMenuController&)> action)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    // On the message thread the action has run by the time this returns; from another thread it
    // runs later, or not at all if the controller has gone by then.
    if (mm->isThisTheMessageThread())
    {
        action (*this);
        return;
    }

    const juce::WeakReference<SlotMenuController> self (this);
    juce::MessageManager::callAsync ([self, action = std::move (action)] {
        if (auto* c = self.get())
            action (*c);
    });
}

void SlotMenuController::copyToOtherSlot (int slot)
{
    runOnMessageThread ([slot] (SlotMenuController& c) {
        // The refresh and the flash go to the target, not the source: copying slot 0 refreshes and
        // flashes slot 1.
        const int to = SlotMenuActions::otherSlot (slot);
        if (SlotMenuActions::copyToOtherSlot (*c.ctx.processor, slot))
        {
            c.refreshSlotPresetInfo (to);
            c.flashSlotOverlay (to);
        }
    });
}

void SlotMenuController::copyState (int slot)
{
    runOnMessageThread ([slot] (SlotMenuController& c) {
        // Copying changes no slot, so there is nothing to refresh.
        if (SlotMenuActions::copyState (*c.ctx.processor, slot, c.clipboard))
            c.flashSlotOverlay (slot);
    });
}

void SlotMenuController::pasteState (int slot)
{
    runOnMessageThread ([slot] (SlotMenuController& c) {
        if (SlotMenuActions::pasteState (*c.ctx.processor, slot, c.clipboard))
        {
            c.refreshSlotPresetInfo (slot);
            c.flashSlotOverlay (slot);
        }
    });
}

void SlotMenuController::resetToDefault (int slot)
{
    runOnMessageThread ([slot] (SlotMenuController& c) {
        if (SlotMenuActions::resetToDefault (*c.ctx.processor, slot))
        {
            c.refreshSlotPresetInfo (slot);
            c.flashSlotOverlay (slot);
        }
    });
}

void SlotMenuController::flashSlotOverlay (int slot)
{
    auto& button = slot > 0 ? *ctx.slotBButton : *ctx.slotAButton;
    auto& flash = *ctx.slotFlash;
    flash.cornerRadii = button.cornerRadii;
    flashOverlayOver (flash, button, juce::Colours::white, PresetUiMetrics::slotFlashRiseMs,
                      PresetUiMetrics::slotFlashFallMs, PresetUiMetrics::slotFlashPeak, PresetUiMetrics::slotFlashCount);
    ctx.restack();
}

void SlotMenuController::refreshSlotPresetInfo (int slot)
{
    bar.copyKeyFromProcessor (slot);
    ctx.slotValuesChanged (slot > 0 ? 1 : 0);
    ctx.presetNameDirty();
}

void SlotMenuController::stopWatchingBox()
{
    if (auto* box = watchedBox.getComponent())
        box->removeComponentListener (this);
    watchedBox = nullptr;
}

void SlotMenuController::componentVisibilityChanged (juce::Component& c)
{
    if (ctx.destroying() || c.isVisible() || &c != watchedBox.getComponent())
        return;

    // Hidden by JUCE (a click outside, Escape): deleted later, closed for us now.
    stopWatchingBox();
    menuBox = nullptr;
    if (onMenuClosed)
        onMenuClosed();
}

// Reached when the watched box is deleted without having been hidden first; after a hide the
// listener is already removed, so onMenuClosed is not called twice for one box.
void SlotMenuController::componentBeingDeleted (juce::Component& c)
{
    if (&c != watchedBox.getComponent())
        return;
    stopWatchingBox();
    menuBox = nullptr;
    if (! ctx.destroying() && onMenuClosed)
        onMenuClosed();
}
