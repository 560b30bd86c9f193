/*
 * Collects finished labels and destroys them together from one queued asynchronous update, or in
 * the destructor if that comes first.
 */
#include "ui/kit/DeferredInlineEditors.h"

namespace TobUI
{
DeferredInlineEditors::~DeferredInlineEditors()
{
    cancelPendingUpdate();
    deletePending();
}

void DeferredInlineEditors::add (std::unique_ptr<InteractiveSlider::InlineEditLabel> label)
{
    if (label == nullptr)
        return;
    pending.push_back (std::move (label));
    triggerAsyncUpdate();
}

void DeferredInlineEditors::handleAsyncUpdate()
{
    deletePending();
}

void DeferredInlineEditors::deletePending()
{
    // All callbacks are cleared before the first label is destroyed, so no destructor can reach
    // them.
    for (auto& label : pending)
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }
    while (! pending.empty()) // most recently listed first
        pending.pop_back();
}
} // namespace TobUI
