#pragma once

namespace TobDialog
{
class ModalLayerStack;

// What a component that shows in-editor dialogs (the plug-in editor) offers
// them. The factory accepts a parent component only when it implements this.
class DialogParent
{
public:
    virtual ~DialogParent() = default;

    // The stack of open dialog hosts, owned by the parent and covering it.
    virtual ModalLayerStack& getModalLayerStack() noexcept = 0;

    // True from the start of the parent's destructor: dialogs then open and
    // close without touching the parent's counts and overlays.
    virtual bool isBeingDestroyed() const noexcept = 0;

    // Puts overlays and the top dialog in their stacking order.
    virtual void restackOverlays() = 0;

    // Shows or hides the parent's bypass overlay for the number of open dialogs
    // (and restacks).
    virtual void refreshBypassOverlay() = 0;
};
} // namespace TobDialog
