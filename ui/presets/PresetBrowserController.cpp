/*
 * Opens the preset browser as a call-out box under the preset bar and follows the life of that
 * box, which JUCE may also close by itself. Opening builds the rows, gives the content its
 * callbacks, launches the box, then places and watches it. Closing comes either from
 * dismissPresetCallout or from the component listener methods when JUCE hides or deletes the box.
 * The three bar buttons keep a hover lock while the browser is open. Callbacks and delayed calls
 * go through weak or safe pointers, so they do nothing once their target is gone.
 */
#include "ui/presets/PresetBrowserController.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/TransparentCalloutLaf.h"
#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetBrowserModel.h"
#include "ui/presets/PresetCalloutContent.h"
#include "ui/presets/PresetUiMetrics.h"

PresetBrowserController::PresetBrowserController (const PresetUiContext& context, PresetBarController& presetBar)
    : ctx (context), bar (presetBar)
{
    jassert (ctx.isComplete());
}

PresetBrowserController::~PresetBrowserController()
{
    // Listening ends before the dismissal, so the box can't call back into an object that is being
    // destroyed.
    stopWatchingBox();
    if (auto* box = calloutBox.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->dismiss();
    }
}

bool PresetBrowserController::isOpen() const { return calloutBox != nullptr; }

PresetCalloutContent* PresetBrowserController::getContent() const
{
    // The box owns the content, so it is looked up among the children each time instead of being
    // kept as a pointer that could dangle.
    if (auto* box = calloutBox.getComponent())
        for (auto* child : box->getChildren())
            if (auto* content = dynamic_cast<PresetCalloutContent*> (child))
                return content;
    return nullptr;
}

void PresetBrowserController::togglePresetCallout()
{
    if (ctx.destroying())
        return;

    if (isOpen())
    {
        dismissPresetCallout();
        // For reopenGuardMs after this, further calls don't open the browser, so a quick second
        // click can't bring it straight back.
        reopenGuard.arm (ctx.now(), PresetUiMetrics::reopenGuardMs);
        return;
    }

    if (! reopenGuard.blocks (ctx.now()))
        showPresetCalloutMenu();
}

void PresetBrowserController::showPresetCalloutMenu()
{
    if (ctx.destroying())
        return;
    if (closeOtherMenus)
        closeOtherMenus();

    const auto& list = bar.getPresetList();
    if (ctx.processor->getPresetManager() == nullptr)
        return;

    // Repeats the open and guard checks of togglePresetCallout, so a direct call also closes an
    // open browser instead of stacking a second one.
    if (isOpen())
    {
        dismissPresetCallout();
        reopenGuard.arm (ctx.now(), PresetUiMetrics::reopenGuardMs);
        return;
    }
    if (reopenGuard.blocks (ctx.now()))
        return;

    const auto activeKey = bar.getActiveKeyCopy();
    auto rows = PresetBrowserModel::buildRows (list, activeKey);
    const bool deleteEnabled = PresetBrowserModel::isDeleteEnabled (activeKey);
    // Must come before visibleRows, which reads the same expansion state to find the number of
    // rows for the height.
    PresetBrowserModel::addMissingFolders (rows, *folderExpanded);
    const int height = PresetBrowserModel::contentHeightFor ((int) PresetBrowserModel::visibleRows (rows, *folderExpanded).size());

    // The rows act through weak references: nothing happens once this is gone.
    const juce::WeakReference<PresetBrowserController> self (this);
    PresetCalloutContent::Callbacks callbacks;
    callbacks.onChoose = [self] (const juce::String& key) {
        if (auto* c = self.get())
            c->bar.loadPresetByName (key);
    };
    callbacks.onSave = [self] {
        if (auto* c = self.get())
            if (c->onSave)
                c->onSave();
    };
    callbacks.onDelete = [self] {
        if (auto* c = self.get())
            if (c->onDelete)
                c->onDelete();
    };
    callbacks.onDismiss = [self] {
        if (auto* c = self.get())
            c->dismissPresetCallout();
    };

    // The rows are moved away here, which is why the height was worked out before.
    auto content = std::make_unique<PresetCalloutContent> (std::move (rows), folderExpanded, std::move (callbacks), deleteEnabled);
    content->rebuildVisibleRows ({});
    content->selectCurrentRowOnLayout();
    // Sized last: its layout then reveals the current preset.
    const auto area = presetBarArea();
    content->setSize (area.getWidth(), height);

    setHoverLocks (true);

    // The box takes the content and manages its own lifetime from here on, so anything that
    // outlasts this method refers to it through safe pointers.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, ctx.editor);
    box.setLookAndFeel (&TobDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    // Overrides the spot JUCE chose around the area: with the bar's bottom at y 40, the top lands
    // at 40 plus gapBelowBar.
    const juce::Point<int> topLeft (area.getX(), area.getBottom() + PresetUiMetrics::gapBelowBar);
    box.setSize (area.getWidth(), height);
    box.setTopLeftPosition (topLeft);

    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    // JUCE may place a call-out box anew when its content changes size, so the position is set
    // once more a little later.
    juce::Timer::callAfterDelay (PresetUiMetrics::repositionDelayMs, [safeBox, topLeft] {
        if (auto* b = safeBox.getComponent())
            b->setTopLeftPosition (topLeft);
    });

    box.addComponentListener (this);
    // watchedBox records where the listener is registered, calloutBox whether the browser counts
    // as open.
    watchedBox = &box;
    calloutBox = &box;
    // JUCE's fadeIn skips a component that is already visible at full alpha, so the box has to
    // start transparent.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, PresetUiMetrics::fadeMs);
    if (auto* c = getContent())
        c->grabKeyboardFocus();
    ctx.restack();
}

void PresetBrowserController::dismissPresetCallout()
{
    // Checked without creating a message manager, because the getInstance call below would make a
    // new one during shutdown.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Components belong to the message thread, so a call from elsewhere is posted there and runs
    // this method again.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        if (ctx.destroying())
            return;
        const juce::WeakReference<PresetBrowserController> self (this);
        juce::MessageManager::callAsync ([self] {
            if (auto* c = self.get())
                c->dismissPresetCallout();
        });
        return;
    }

    if (auto* box = calloutBox.getComponent())
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        // Otherwise the hiding that follows dismiss would reach componentVisibilityChanged and
        // schedule a second release of the locks.
        stopWatchingBox();
        // The look-and-feel is process-wide and stays: a box still painting
        // before JUCE hides it keeps its transparent look.
        box->dismiss();
    }
    calloutBox = nullptr;

    // Runs even when no box was found, so locks still waiting for their delayed release are
    // cleared as well.
    for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
        b->getProperties().set ("menuHoverLock", false);

    if (ctx.destroying())
    {
        // While things are being torn down the buttons are just repainted, and no new fade starts.
        for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
            b->repaint();
        return;
    }
    refreshPresetBarHover();
}

void PresetBrowserController::refreshPresetBarHover()
{
    // Mouse and buttons are compared in screen coordinates; a button under the mouse keeps its
    // hover, the others fade.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
        if (! b->getScreenBounds().contains (mouse))
            b->restartFade();
}

void PresetBrowserController::releaseMenuHoverLocks()
{
    // The browser may have been opened again during the delay before this call, and the new box
    // still needs the locks.
    if (auto* box = calloutBox.getComponent(); box != nullptr && box->isShowing())
        return;

    for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
        b->getProperties().set ("menuHoverLock", false);
    refreshPresetBarHover();
}

void PresetBrowserController::setHoverLocks (bool locked)
{
    for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
    {
        b->getProperties().set ("menuHoverLock", locked);
        // Lights all three buttons together, including those the mouse is not over.
        if (locked)
            b->fadeHoverIn();
    }
}

juce::Rectangle<int> PresetBrowserController::presetBarArea() const
{
    juce::Rectangle<int> area;
    for (auto* b : { ctx.prevPresetButton, ctx.presetDisplay, ctx.nextPresetButton })
    {
        if (b->getBounds().isEmpty())
            continue;
        // Each button's bounds are relative to its own parent, so they are converted to editor
        // coordinates before joining: spans of x 10 to 30 and 30 to 130 become 10 to 130. If each
        // button is empty, so is the result.
        const auto r = ctx.editor->getLocalArea (b->getParentComponent(), b->getBounds());
        area = area.isEmpty() ? r : area.getUnion (r);
    }
    return area;
}

void PresetBrowserController::stopWatchingBox()
{
    if (auto* box = watchedBox.getComponent())
        box->removeComponentListener (this);
    watchedBox = nullptr;
}

void PresetBrowserController::componentVisibilityChanged (juce::Component& c)
{
    // Reacts only to the watched box becoming hidden; the same callback also arrives when it is
    // shown.
    if (ctx.destroying() || c.isVisible() || &c != watchedBox.getComponent())
        return;

    // JUCE hid the box (a click outside, Escape) and deletes it later: from
    // now on it is closed for us.
    stopWatchingBox();
    calloutBox = nullptr;

    const juce::WeakReference<PresetBrowserController> self (this);
    juce::Timer::callAfterDelay (PresetUiMetrics::hoverReleaseDelayMs, [self] {
        if (auto* controller = self.get())
            controller->releaseMenuHoverLocks();
    });
}

void PresetBrowserController::componentBeingDeleted (juce::Component& c)
{
    // Still watched here means the box was deleted without being hidden first, since the hiding
    // path has already stopped watching. The locks are then released at once, without the delay.
    if (&c != watchedBox.getComponent())
        return;
    stopWatchingBox();
    calloutBox = nullptr;
    if (! ctx.destroying())
        releaseMenuHoverLocks();
}
