#include "ui/kit/TobGlobalLNF.h"

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThinCaret.h"

namespace
{
// Case-sensitive, whole word: "Bold" and "Bold Italic" match, "SemiBold" does not.
bool styleHasBoldWord (const juce::String& style)
{
    return juce::StringArray::fromTokens (style, " ", {}).contains ("Bold", false);
}

juce::Typeface::Ptr pickEmbeddedFace (const juce::Font& font)
{
    const auto family = font.getTypefaceName().toLowerCase();

    if (family.contains ("montserrat"))
    {
        if (family.contains ("light"))
            return getMontserratLightTypeface();
        if (styleHasBoldWord (font.getTypefaceStyle()))
            return getMontserratBoldTypeface();
        return getMontserratMediumTypeface();
    }

    if (family.contains ("jost"))
        return getJostTypeface();

    return getMontserratMediumTypeface();
}
} // namespace

juce::Typeface::Ptr TobGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    preloadEmbeddedTypefaces();

    if (auto face = pickEmbeddedFace (font))
        return face;

    if (auto medium = getMontserratMediumTypeface())
        return medium;

    // Only when the plug-in was built without its fonts: JUCE must get a face.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::CaretComponent* TobGlobalLNF::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new ThinCaret (keyFocusOwner);
}
