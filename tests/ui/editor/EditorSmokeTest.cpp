/*
 * Checks that a new editor measures 752 by 480, then renders it at four scales, from 0.75 to 2.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace editor_test;

TEST (EditorSmoke, RendersAtEveryInterfaceSize)
{
    EditorRig rig;
    EXPECT_EQ (rig.editor->getBounds(), juce::Rectangle<int> (0, 0, 752, 480));
    for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        const auto image = render (*rig.editor, scale);
        savePngIfAsked (image, "editor-" + juce::String (juce::roundToInt (scale * 100)));
    }
}
