// The editor's geometry table: what the layout rules promise beyond the
// values its static_asserts pin down.
#include <gtest/gtest.h>

#include "ui/editor/EditorGeometry.h"

#include <utility>
#include <vector>

namespace
{
using namespace EditorGeometry;

// Edges may coincide: a box counts as inside itself, and one whose right edge equals the outer
// right edge passes.
bool inside (Box inner, Box outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// Strict comparisons, so boxes that only touch do not overlap: with one from 0 to 10 and the next
// from 10 to 20, 10 < 10 is false.
bool overlap (Box a, Box b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST (EditorGeometry, EveryControlOfTheEditorLiesInsideIt)
{
    // These boxes share the editor's coordinates. The panels appear only by their outer boxes;
    // their children use other coordinates and are checked in the next test.
    const Box boxes[] = { TopBar::prevPreset, TopBar::presetDisplay, TopBar::nextPreset, TopBar::slotA, TopBar::slotB,
                          TopBar::advancedToggle, TopBar::bypass, inputKnob, outputKnob, hpfKnob, midKnob, sideKnob,
                          lpfKnob, driveKnob, ceilingKnob, inLabel, outLabel, ceilingLabel, driveLabel, midLabel,
                          sideLabel, hpfCaption, lpfCaption, clipModeSlider, clipModeLabel, grMeter, peakMeter,
                          bypassOverlay, advancedPanel, infoPanelToggle, infoPanel, developerPage };
    for (const auto& b : boxes)
        EXPECT_TRUE (inside (b, editor)) << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

TEST (EditorGeometry, PanelChildrenLieInsideTheirPanels)
{
    // Children are placed relative to their panel, so the panel is restated with its size at the
    // origin. Testing against advancedPanel itself would bring in its position in the editor and
    // mix two coordinate systems.
    const Box panelSize { 0, 0, advancedPanel.w, advancedPanel.h };
    for (const auto& b : { Advanced::oversamplingButton, Advanced::stereoModeButton, Advanced::msButton,
                           Advanced::limiterModeButton, Advanced::deltaButton, Advanced::versionLabel })
        EXPECT_TRUE (inside (b, panelSize)) << b.y;

    const Box infoSize { 0, 0, infoPanel.w, infoPanel.h };
    for (const auto& b : { Info::manualButton, Info::websiteButton, Info::shortcutsButton })
        EXPECT_TRUE (inside (b, infoSize)) << b.y;

    // Every box of the developer page's grid lies inside the page.
    const Box page { 0, 0, developerPage.w, developerPage.h };
    for (const auto& b : { Developer::pageButton, Developer::satPushCaption, Developer::satPushSlider,
                           Developer::grReleaseCaption, Developer::grReleaseSlider, Developer::memoryToggle,
                           Developer::slewToggle, Developer::dynBiasToggle, Developer::transientToggle,
                           Developer::driveToggle, Developer::staticBiasToggle })
        EXPECT_TRUE (inside (b, page)) << b.x << "," << b.y;
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE (inside (Developer::valueSlider (row), page) && inside (Developer::valueCaption (row), page)) << row;
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE (inside (Developer::dspKnob (row), page) && inside (Developer::dspKnobCaption (row), page)) << row;
    // Runs over ClipModes::count, so a mode added later is checked too and fails here if its grid
    // cell falls off the page.
    for (int mode = 0; mode < ClipModes::count; ++mode)
        for (const auto& b : { Developer::modeGainCaption (mode), Developer::modeGainSlider (mode),
                               Developer::modeTrimCaption (mode), Developer::modeTrimSlider (mode),
                               Developer::modeEqCaption (mode), Developer::modeEqSlider (mode) })
            EXPECT_TRUE (inside (b, page)) << mode << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

TEST (EditorGeometry, TopBarRunsLeftToRightWithoutOverlap)
{
    // The list order is the expected order on screen. Comparing neighbours is enough: if each box
    // starts at or after the end of the one before, no two of them can overlap.
    const std::vector<Box> bar { TopBar::prevPreset, TopBar::presetDisplay, TopBar::nextPreset, TopBar::slotA,
                                 TopBar::slotB, TopBar::advancedToggle, TopBar::bypass };
    for (size_t i = 1; i < bar.size(); ++i)
    {
        EXPECT_LE (bar[i - 1].right(), bar[i].x) << i;
        EXPECT_EQ (bar[i].y, TopBar::y);
        EXPECT_EQ (bar[i].h, TopBar::size);
    }
    // The strip must span exactly from the left edge of the first item to the right edge of the
    // last, so moving either end means changing it as well.
    EXPECT_EQ (TopBar::strip.x, TopBar::prevPreset.x);
    EXPECT_EQ (TopBar::strip.right(), TopBar::bypass.right());
}

// The two big captions are 160 wide under 128-unit knobs and share 16 units
// between them; their plates are narrower. Nothing else touches.
TEST (EditorGeometry, KnobsCaptionsAndMetersDoNotOverlap)
{
    const std::vector<std::pair<const char*, Box>> parts {
        { "input", inputKnob },   { "output", outputKnob }, { "hpf", hpfKnob },       { "mid", midKnob },
        { "side", sideKnob },     { "lpf", lpfKnob },       { "drive", driveKnob },   { "ceiling", ceilingKnob },
        { "gr", grMeter },        { "peak", peakMeter },    { "midLabel", midLabel }, { "sideLabel", sideLabel },
        { "driveLabel", driveLabel }, { "ceilingLabel", ceilingLabel }, { "hpfCaption", hpfCaption },
        { "lpfCaption", lpfCaption },
    };
    // Takes each pair once, with j after i: the 16 parts give 16 * 15 / 2 = 120 pairs, of which
    // one, the two big captions, is skipped.
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
        {
            // The skip matches by box value and in this order only, so driveLabel has to stay
            // before ceilingLabel in the list.
            if (parts[i].second == driveLabel && parts[j].second == ceilingLabel)
                continue;
            EXPECT_FALSE (overlap (parts[i].second, parts[j].second)) << parts[i].first << " / " << parts[j].first;
        }
}
} // namespace
