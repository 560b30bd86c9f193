#pragma once

// How many requests JUCE's own connection to the X server has sent so far (0
// without an X server): a test compares it before and after something that
// must not ask the X server anything.
namespace ui_test
{
unsigned long juceXRequestsSent();

// Sends what JUCE's connection holds back to the X server now, without running
// the message loop (which would handle what comes back and paint).
void sendJuceXRequests();
}
