#pragma once

#include "ui/kit/TobGlobalLNF.h"

namespace TobDialog
{
// Call-out boxes that draw nothing of their own (no arrow, no border): only
// their content shows, and the content paints its own panel.
class TransparentCalloutLaf : public TobGlobalLNF
{
public:
    TransparentCalloutLaf() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

    // The one instance of the process, made on first use (never while the
    // library is merely loaded) and kept until exit, so call-out boxes that
    // outlive an editor still have it. Message thread only.
    static TransparentCalloutLaf& getInstance();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
};
} // namespace TobDialog
