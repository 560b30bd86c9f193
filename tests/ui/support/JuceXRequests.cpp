// Only here are JUCE's X11 declarations (and Xlib's macros) included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "JuceXRequests.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_test
{
unsigned long juceXRequestsSent()
{
    // Only an existing window system is looked up, so counting never opens a connection of its
    // own.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // NextRequest is the number the coming request will get, so one less is the last one issued,
    // whether or not it has left Xlib's buffer.
    return NextRequest (display) - 1;
}

void sendJuceXRequests()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Flushing writes the buffer out without waiting for a reply.
    juce::X11Symbols::getInstance()->xFlush (display);
}
} // namespace ui_test
