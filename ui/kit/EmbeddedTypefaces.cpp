/*
 * Loads the embedded typefaces and makes fonts from them. Each getter goes through keep, which
 * loads its face on the first call and returns the same pointer afterwards. The font makers first
 * preload all four faces, then bind the one they need.
 */
#include "ui/kit/EmbeddedTypefaces.h"

#include "state/EmbeddedResources.h"
#include "ui/kit/JuceCompat.h"

namespace
{
juce::Typeface::Ptr loadEmbedded (const char* resourceName)
{
    int size = 0;
    const char* data = findEmbeddedResource (resourceName, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// Function-local statics: created on first use (thread-safe), never released.
template <typename Tag>
juce::Typeface::Ptr keep (const char* resourceName)
{
    // Each Tag gives its own instantiation and so its own static; with a shared one, all getters
    // would return the first face loaded. A null from a failed load is kept too and not retried.
    static const juce::Typeface::Ptr face = loadEmbedded (resourceName);
    return face;
}

// Used only as template arguments, so these types need no definition.
struct MediumTag; struct LightTag; struct BoldTag; struct JostTag;
} // namespace

juce::Typeface::Ptr getMontserratMediumTypeface() { return keep<MediumTag> ("MontserratMedium_ttf"); }
juce::Typeface::Ptr getMontserratLightTypeface()  { return keep<LightTag> ("MontserratLight_ttf"); }
juce::Typeface::Ptr getMontserratBoldTypeface()   { return keep<BoldTag> ("MontserratBold_ttf"); }
juce::Typeface::Ptr getJostTypeface()             { return keep<JostTag> ("JostBlack_ttf"); }

void preloadEmbeddedTypefaces()
{
    // The results are dropped; the calls matter for filling the statics.
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostTypeface();
}

juce::Font makeMontserratFont (float height)
{
    preloadEmbeddedTypefaces();
    static const juce::String family ("Montserrat");
    return Tobrek::ui::compat::fontWithTypeface (getMontserratMediumTypeface(), family, false, height);
}

juce::Font makeMontserratBoldFont (float height)
{
    preloadEmbeddedTypefaces();
    static const juce::String family ("Montserrat");
    return Tobrek::ui::compat::fontWithTypeface (getMontserratBoldTypeface(), family, true, height);
}

juce::Font makeJostFont (float height)
{
    preloadEmbeddedTypefaces();
    static const juce::String family ("Jost");
    return Tobrek::ui::compat::fontWithTypeface (getJostTypeface(), family, false, height);
}
