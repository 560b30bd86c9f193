// The info panel's addresses come from the build and every browser launch can
// be intercepted, so no test ever starts a browser.
#include <gtest/gtest.h>

#include "ui/editor/InfoPanelLinks.h"

#include <vector>

TEST (InfoPanelLinks, AddressesAreTheMakersManualAndProductPages)
{
    // The defaults of the CMake cache values BRASHIVORE_MANUAL_URL / BRASHIVORE_PRODUCT_URL.
    const auto manual = InfoPanelLinks::manualUrl(), product = InfoPanelLinks::productUrl();
    EXPECT_TRUE (manual.isWellFormed());
    EXPECT_TRUE (product.isWellFormed());
    EXPECT_TRUE (manual.toString (false).startsWith ("https://"));
    EXPECT_TRUE (manual.toString (false).endsWith ("/manuals/"));
    EXPECT_TRUE (product.toString (false).endsWith ("/BRASHIVORE"));
    EXPECT_EQ (manual.getDomain(), product.getDomain());
}

TEST (InfoPanelLinks, OpeningGoesThroughTheReplaceableOpener)
{
    std::vector<juce::String> opened;
    InfoPanelLinks::setUrlOpenerForTests ([&] (const juce::URL& u) {
        opened.push_back (u.toString (false));
        return false;
    });
    EXPECT_FALSE (InfoPanelLinks::openInBrowser (InfoPanelLinks::productUrl()));
    InfoPanelLinks::setUrlOpenerForTests ({});
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], InfoPanelLinks::productUrl().toString (false));
}
