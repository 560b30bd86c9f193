/*
 * Reduces a call-out box to its content by painting no background and reserving no border.
 */
#include "ui/kit/TransparentCalloutLaf.h"

namespace TobDialog
{
void TransparentCalloutLaf::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                                      juce::Image&)
{
}

// A border of 0 puts the content at the box's own top left corner.
int TransparentCalloutLaf::getCallOutBoxBorderSize (const juce::CallOutBox&) { return 0; }

TransparentCalloutLaf& TransparentCalloutLaf::getInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    static TransparentCalloutLaf instance;
    return instance;
}
} // namespace TobDialog
