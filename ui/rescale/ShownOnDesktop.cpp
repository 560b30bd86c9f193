/*
 * Walks up from the component until it meets a hidden one or one on the desktop; running out of
 * parents first means it is not shown.
 */
#include "ui/rescale/ShownOnDesktop.h"

namespace tobRescale
{
bool isShownOnDesktop (const juce::Component& component) noexcept
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        if (c->isOnDesktop())
            return c->getPeer() != nullptr;
    }
    return false;
}
} // namespace tobRescale
