/*
 * Checks that the embedded typefaces load and are shared objects, and that the font helpers bind
 * the right one at the requested height. Faces are compared by pointer throughout.
 */
#include <gtest/gtest.h>

#include "ui/kit/EmbeddedTypefaces.h"

namespace
{
TEST (EmbeddedTypefaces, EveryFaceLoadsOnceAndIsShared)
{
    const juce::Typeface::Ptr faces[] = { getMontserratMediumTypeface(), getMontserratLightTypeface(),
                                          getMontserratBoldTypeface(), getJostTypeface() };
    for (auto& f : faces)
        ASSERT_NE (f, nullptr);

    // FreeType names every Montserrat weight alike, so faces are told apart by object.
    EXPECT_NE (faces[0].get(), faces[1].get());
    EXPECT_NE (faces[0].get(), faces[2].get());
    // Asking again must return the object from the first call, not a second load of the same font.
    EXPECT_EQ (getMontserratMediumTypeface().get(), faces[0].get());
    EXPECT_EQ (getJostTypeface().get(), faces[3].get());
}

TEST (EmbeddedTypefaces, FontHelpersBindTheirFaceAtTheGivenHeight)
{
    // The raw face pointer owns nothing, so the comparison needs the typeface to outlive the
    // temporary Ptr it came from.
    struct Case { juce::Font font; juce::Typeface* face; float height; };
    const Case cases[] = {
        { makeMontserratFont (17.0f), getMontserratMediumTypeface().get(), 17.0f },
        { makeMontserratBoldFont (16.0f), getMontserratBoldTypeface().get(), 16.0f },
        { makeJostFont (32.0f), getJostTypeface().get(), 32.0f },
        { makeMontserratFont (11.0f).withHeight (23.0f), getMontserratMediumTypeface().get(), 23.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_GT (c.font.getStringWidthFloat ("BRASHIVORE"), 0.0f);
    }
}
} // namespace
