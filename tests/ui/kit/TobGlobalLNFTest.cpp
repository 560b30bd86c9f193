/*
 * Checks that fonts asked for by name end up as the embedded typefaces. The first test asks the
 * look-and-feel directly; the others go through GlobalLookAndFeelScope, which makes one shared
 * look-and-feel JUCE's default while a scope lives and puts the earlier default back when the last
 * one ends, unless something else has replaced it. That default is process-wide, so the scope
 * tests set it up and clear it again themselves.
 */
#include <gtest/gtest.h>

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/GlobalLookAndFeelScope.h"
#include "ui/kit/TobGlobalLNF.h"

#include <memory>

namespace
{
using Tobrek::ui::GlobalLookAndFeelScope;

enum class Face { medium, light, bold, jost };

// The raw pointer serves only as an identity to compare, so the getters must hand out the same
// object on each call.
juce::Typeface* faceObject (Face f)
{
    switch (f)
    {
        case Face::medium: return getMontserratMediumTypeface().get();
        case Face::light:  return getMontserratLightTypeface().get();
        case Face::bold:   return getMontserratBoldTypeface().get();
        case Face::jost:   return getJostTypeface().get();
    }
    return nullptr;
}

// FreeType names every Montserrat weight alike, so faces are compared by object.
TEST (TobGlobalLNF, MapsEveryFontNameOntoAnEmbeddedFace)
{
    struct Case { const char* family; const char* style; Face expected; };
    const Case cases[] = {
        { "Montserrat", "Regular", Face::medium },
        { "MONTSERRAT", "Bold", Face::bold },
        { "Montserrat", "Bold Italic", Face::bold },
        { "Montserrat", "SemiBold", Face::medium },
        { "Montserrat", "bold", Face::medium },
        { "Montserrat Light", "Bold", Face::light },
        { "montserrat light", "Regular", Face::light },
        { "Jost", "Regular", Face::jost },
        { "JOST*", "Bold", Face::jost },
        { "Arial", "Bold", Face::medium },
        { "<Sans-Serif>", "Regular", Face::medium },
        { "Lightning", "Regular", Face::medium },
    };

    TobGlobalLNF lnf;
    for (const auto& c : cases)
        EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (c.family, c.style, 14.0f)).get(), faceObject (c.expected))
            << c.family << " / " << c.style;

    // A font made from a size and a style flag alone carries JUCE's default family name, so even
    // bold falls to the medium face.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (14.0f, juce::Font::bold)).get(), faceObject (Face::medium));
}

juce::Typeface* resolveByName (const char* family, const char* style)
{
    // JUCE looks in its typeface cache first and asks the default look-and-feel only on a miss.
    return juce::Font (family, style, 15.0f).getTypefacePtr().get();
}

TEST (GlobalLookAndFeelScope, InstallsTheMappingWhileAnyScopeLivesAndRestoresThePreviousDefault)
{
    juce::LookAndFeel_V4 hostDefault;
    juce::LookAndFeel::setDefaultLookAndFeel (&hostDefault);
    // Faces cached by earlier tests would be found without asking hostDefault, and the check below
    // could then see an embedded face.
    juce::Typeface::clearTypefaceCache();
    EXPECT_NE (resolveByName ("Montserrat", "Bold"), faceObject (Face::bold));

    auto first = std::make_unique<GlobalLookAndFeelScope>();
    auto* installed = GlobalLookAndFeelScope::getActive();
    ASSERT_NE (installed, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
    // Fonts made by name (no typeface bound) now reach the embedded faces.
    EXPECT_EQ (resolveByName ("Montserrat", "Bold"), faceObject (Face::bold));
    EXPECT_EQ (resolveByName ("Jost", "Regular"), faceObject (Face::jost));

    {
        GlobalLookAndFeelScope second;
        EXPECT_EQ (GlobalLookAndFeelScope::getNumScopes(), 2);
        EXPECT_EQ (GlobalLookAndFeelScope::getActive(), installed);
    }
    // The first editor still lives: the mapping stays.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);

    first.reset();
    EXPECT_EQ (GlobalLookAndFeelScope::getActive(), nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &hostDefault);
    // A cached embedded face would still turn up here, so closing the last scope must also stop
    // the cache from serving it.
    EXPECT_NE (resolveByName ("Montserrat", "Bold"), faceObject (Face::bold));

    // hostDefault is about to be destroyed, so JUCE must not keep pointing at it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (GlobalLookAndFeelScope, LeavesADefaultThatSomeoneElseInstalledMeanwhile)
{
    juce::LookAndFeel_V4 later;
    {
        GlobalLookAndFeelScope scope;
        juce::LookAndFeel::setDefaultLookAndFeel (&later);
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &later);

    // A new scope after the last one closed builds a fresh look-and-feel.
    {
        GlobalLookAndFeelScope scope;
        EXPECT_NE (GlobalLookAndFeelScope::getActive(), nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), GlobalLookAndFeelScope::getActive());
    }
    // The second scope found later as the default, so that is what it restores.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &later);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
