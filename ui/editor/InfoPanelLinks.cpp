/*
 * Supplies the two build-time addresses and opens an address either with a replacement function,
 * when one is set, or with the system browser.
 */
#include "ui/editor/InfoPanelLinks.h"

// Given by the build for this file only (see CMakeLists.txt).
#ifndef BRASHIVORE_MANUAL_URL
 #error "BRASHIVORE_MANUAL_URL must be defined by the build"
#endif
#ifndef BRASHIVORE_PRODUCT_URL
 #error "BRASHIVORE_PRODUCT_URL must be defined by the build"
#endif

namespace InfoPanelLinks
{
namespace
{
// Returned by reference, so the setter and openInBrowser work on the same function object, which
// starts out empty.
UrlOpener& testOpener()
{
    static UrlOpener opener;
    return opener;
}
} // namespace

juce::URL manualUrl()
{
    return juce::URL (BRASHIVORE_MANUAL_URL);
}

juce::URL productUrl()
{
    return juce::URL (BRASHIVORE_PRODUCT_URL);
}

bool openInBrowser (const juce::URL& url)
{
    if (auto& opener = testOpener())
        return opener (url);
    return url.launchInDefaultBrowser();
}

void setUrlOpenerForTests (UrlOpener opener)
{
    testOpener() = std::move (opener);
}
} // namespace InfoPanelLinks
