#pragma once

#include "ui/kit/InteractiveSlider.h"

#include <memory>
#include <vector>

namespace TobUI
{
// Deletes finished inline edit labels on the next turn of the message loop:
// a label must not be destroyed while its own editor-hide callback runs.
class DeferredInlineEditors : private juce::AsyncUpdater
{
public:
    DeferredInlineEditors() = default;
    ~DeferredInlineEditors() override;

    void add (std::unique_ptr<InteractiveSlider::InlineEditLabel> label);
    int getNumPending() const noexcept { return (int) pending.size(); }

private:
    void handleAsyncUpdate() override;
    void deletePending();

    std::vector<std::unique_ptr<InteractiveSlider::InlineEditLabel>> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredInlineEditors)
};
} // namespace TobUI
