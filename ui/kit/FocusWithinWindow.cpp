/*
 * Makes a single focus grab with native requests suppressed, and drops the focus altogether if
 * that grab fails.
 */
#include "ui/kit/FocusWithinWindow.h"

#include "ui/kit/NativeFocusProbe.h"

namespace FocusWithinWindow
{
bool give (juce::Component& target)
{
    if (auto* peer = target.getPeer())
    {
        // Must stay in scope until the grab returns.
        const NativeFocusProbe::FocusRequestsIgnored ignored (peer->getNativeHandle());
        target.grabKeyboardFocus();
    }
    return target.hasKeyboardFocus (false);
}

void handOnFrom (juce::Component& from)
{
    if (! from.hasKeyboardFocus (true))
        return;
    for (auto* c = from.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (c->getWantsKeyboardFocus() && c->isShowing())
        {
            if (give (*c))
                return;
            // Only the nearest willing ancestor is tried; if it fails, the focus is given up
            // below.
            break;
        }
    if (from.hasKeyboardFocus (true))
        from.giveAwayKeyboardFocus();
}
} // namespace FocusWithinWindow
