#pragma once

// JUCE 7.0.5's XEmbed host (used by its LV2 hosting) can miss the plug-in's
// first ConfigureNotify when the plug-in sizes its window before the host has
// started watching it: the host's embedding window then stays 1 x 1 with the
// plug-in's full-sized window clipped inside it, and the editor shows black.
// This puts that one step right from the outside: under the given X window,
// every mapped window of at most 2 x 2 pixels whose child is larger takes the
// child's size. Returns how many windows it resized.
namespace e2e
{
int repairCollapsedEmbedWindows (unsigned long topWindow);
}
