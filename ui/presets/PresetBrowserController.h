#pragma once

#include "ui/presets/PresetBrowserRow.h"
#include "ui/presets/PresetUiContext.h"
#include "ui/presets/ReopenGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PresetBarController;
class PresetCalloutContent;

// Opens and closes the preset browser: a PresetCalloutContent in a call-out
// box under the preset bar, faded in. While it is open the three preset-bar
// buttons keep their hover look ("menuHoverLock"). After a close through the
// bar the browser stays shut for a short time, so the click that closed it
// cannot open it again. This object (not the editor) listens to the box, and
// stops listening as soon as the box is hidden, so a box that JUCE deletes
// later never calls into an editor that is gone. Message thread, except
// dismissPresetCallout, which reposts itself.
class PresetBrowserController : private juce::ComponentListener
{
public:
    PresetBrowserController (const PresetUiContext& context, PresetBarController& bar);
    ~PresetBrowserController() override;

    // A click on the preset display: closes an open browser (and arms the
    // reopen guard) or opens one unless the guard holds.
    void togglePresetCallout();
    // Opens the browser; the same as the toggle when one is open.
    void showPresetCalloutMenu();
    void dismissPresetCallout();
    // Preset-bar buttons that the mouse is not over ease back to rest.
    void refreshPresetBarHover();
    // Drops the hover locks unless the browser is still showing.
    void releaseMenuHoverLocks();

    bool isOpen() const;
    juce::CallOutBox* getCallOutBox() const { return calloutBox.getComponent(); }
    PresetCalloutContent* getContent() const;
    const std::shared_ptr<FolderExpansion>& getFolderExpansion() const noexcept { return folderExpanded; }

    // The browser's rows call these (load is the bar's).
    std::function<void()> onSave;
    std::function<void()> onDelete;
    // Closes the A/B menu before the browser opens.
    std::function<void()> closeOtherMenus;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void stopWatchingBox();
    void setHoverLocks (bool locked);
    juce::Rectangle<int> presetBarArea() const;

    PresetUiContext ctx;
    PresetBarController& bar;
    std::shared_ptr<FolderExpansion> folderExpanded = std::make_shared<FolderExpansion>();
    juce::Component::SafePointer<juce::CallOutBox> calloutBox;
    juce::Component::SafePointer<juce::CallOutBox> watchedBox;
    ReopenGuard reopenGuard;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowserController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserController)
};
