#pragma once

#include "ui/dialogs/EmbeddedDialogHost.h"

#include <atomic>
#include <memory>
#include <vector>

namespace TobDialog
{
class DialogParent;

// The open dialog hosts of one parent (the editor), oldest first, with their
// count and the top one. It owns the hosts, adds them over the whole parent and
// deletes them when they are removed. The parent holds one and forwards to it.
// Message thread only, apart from reading the count.
class ModalLayerStack
{
public:
    ModalLayerStack (juce::Component& parentComponent, DialogParent& owner);
    // Deletes whatever is still open without delivering results.
    ~ModalLayerStack();

    // Takes the host (leaving the pointer empty), shows it over the whole
    // parent as the top layer with the keyboard focus. Null is ignored.
    void pushModalLayer (std::unique_ptr<EmbeddedDialogHost>& host);

    // Takes the host off the parent and, when it is one of this stack's,
    // deletes it and counts it out. A host the stack does not hold changes no
    // count and is not deleted. Null is ignored.
    void removeModalLayer (EmbeddedDialogHost* host);

    // For the parent's destructor: every host lets go of its look-and-feel,
    // loses its result callback unused and leaves the parent; then the hosts
    // are deleted, last first. Count and top are left as they were.
    void deleteAllWithoutResults();

    int getModalCount() const noexcept { return modalCount.load(); }
    juce::Component* getTopModalLayer() const noexcept { return topModalLayer.get(); }
    // A dialog is open: the count is above 0 and the top host still exists.
    bool isDialogOpen() const noexcept { return getModalCount() > 0 && getTopModalLayer() != nullptr; }
    // A dialog is open and not yet closing: one that is fading out takes no
    // more keys, they are the parent's again.
    bool isDialogTakingKeys() const noexcept;

    // A host has begun to close: when it has the keyboard, the keyboard goes
    // to the topmost host still open, or else to the parent, at once rather
    // than when the fade ends.
    void handKeyboardOnFrom (juce::Component& closingHost);
    const std::vector<std::unique_ptr<EmbeddedDialogHost>>& getModalLayers() const noexcept { return modalLayers; }

    juce::Component& getParentComponent() const noexcept { return parent; }
    DialogParent& getOwner() const noexcept { return owner; }

private:
    juce::Component& parent;
    DialogParent& owner;
    std::vector<std::unique_ptr<EmbeddedDialogHost>> modalLayers;
    juce::WeakReference<juce::Component> topModalLayer;
    std::atomic<int> modalCount { 0 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModalLayerStack)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalLayerStack)
};
} // namespace TobDialog
