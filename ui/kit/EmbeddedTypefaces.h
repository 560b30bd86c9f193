#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces carried inside the plug-in. Each is parsed once, on first
// use, and kept until the process ends, so fonts held by components or caches
// stay valid during shutdown. A typeface whose data is missing is null.
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostTypeface();

// Loads all four (Medium, Light, Bold, Jost).
void preloadEmbeddedTypefaces();

// Fonts bound to the embedded faces: they render the same under any
// look-and-feel. Change them only with withHeight (see JuceCompat.h).
juce::Font makeMontserratFont (float height);
juce::Font makeMontserratBoldFont (float height);
juce::Font makeJostFont (float height);
