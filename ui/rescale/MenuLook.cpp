#include "ui/rescale/Surface.h"

namespace tobRescale
{
// The menu paints its own panel; the box adds nothing around it.
void Surface::MenuLook::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) {}

int Surface::MenuLook::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}
} // namespace tobRescale
