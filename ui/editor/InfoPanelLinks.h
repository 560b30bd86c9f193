#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The two web addresses of the info panel. They are build settings (the CMake
// cache values BRASHIVORE_MANUAL_URL and BRASHIVORE_PRODUCT_URL), fixed at
// compile time and never made from user or preset text. Every browser launch
// of the plug-in goes through openInBrowser.
namespace InfoPanelLinks
{
juce::URL manualUrl();
juce::URL productUrl();

// Opens the address in the system's web browser; false when it could not.
bool openInBrowser (const juce::URL& url);

// Replaces the browser launch (tests record the address instead); an empty
// function restores the system browser.
using UrlOpener = std::function<bool (const juce::URL&)>;
void setUrlOpenerForTests (UrlOpener opener);
} // namespace InfoPanelLinks
