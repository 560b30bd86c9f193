/*
 * Checks which fill and text colour BarButtonColours::forState gives for a button's state, using
 * one table of literal ARGB results. Each row builds its state with make, the single loop passes
 * that state to forState, and both returned colours are compared with the row's. The rows share
 * nothing with each other, so their order has no effect and a new case is just a new row.
 */
#include <gtest/gtest.h>

#include "ui/kit/BarButtonColours.h"

namespace
{
// Rows are brace-initialised in member order. Since fill and text have the same type, swapping
// them would still compile and compare the wrong colours.
struct Row
{
    const char* name;
    BarButtonColourState state;
    juce::uint32 fill, text;
};

// The defaults describe an enabled, unhovered button that is off, with no role and no mode index.
// Arguments are positional, so a row that sets hover, the eighth, has to spell out the seven
// before it.
BarButtonColourState make (bool roleColours, const char* role = "", int modeIndex = -1, bool on = false,
                           bool selected = false, bool enabled = true, bool lightText = false, float hover = 0.0f,
                           bool pinkHover = false)
{
    BarButtonColourState s;
    s.roleColours = roleColours;
    s.role = role;
    s.modeIndex = modeIndex;
    s.on = on;
    s.selected = selected;
    s.enabled = enabled;
    s.lightText = lightText;
    s.hoverLevel = hover;
    s.pinkHover = pinkHover;
    return s;
}

// Half-hover rows take their expected fill from JUCE's own interpolation: 0xFF383838 to 0xFF4C4C4C
// at 0.5 comes out near 0xFF424242.
juce::uint32 blend (juce::uint32 a, juce::uint32 b, float t) { return juce::Colour (a).interpolatedWith (juce::Colour (b), t).getARGB(); }

TEST (BarButtonColours, TableOfSchemesRolesAndStates)
{
    // Several rows pin limits. Hover 1.7 gives the same fill as 1.0, and 0.001 counts as no hover.
    // Clip index 7 gets the colours of index 0. Hover, pink or not, changes the fill but leaves
    // the text colour alone. A disabled plain button returns to its resting colours even when on,
    // selected and fully hovered, while a disabled role button gets a fill with alpha 0x8C, 140 of
    // 255.
    const Row rows[] = {
        // Plain scheme.
        { "plain resting", make (false), 0xFF383838, 0xFF1C1C1C },
        { "plain on", make (false, "", -1, true), 0xFF383838, 0xFFF2F0E9 },
        { "plain selected", make (false, "", -1, false, true), 0xFF383838, 0xFFF2F0E9 },
        { "plain light text", make (false, "", -1, false, false, true, true), 0xFF383838, 0xFFF2F0E9 },
        { "plain full hover", make (false, "", -1, false, false, true, false, 1.0f), 0xFF4C4C4C, 0xFF1C1C1C },
        { "plain half hover", make (false, "", -1, false, false, true, false, 0.5f), blend (0xFF383838, 0xFF4C4C4C, 0.5f), 0xFF1C1C1C },
        { "plain hover beyond 1", make (false, "", -1, false, false, true, false, 1.7f), 0xFF4C4C4C, 0xFF1C1C1C },
        { "plain disabled on hovered", make (false, "", -1, true, true, false, true, 1.0f), 0xFF383838, 0xFF1C1C1C },
        // Mode buttons.
        { "oversampling index 1", make (true, "oversampling", 1), 0xFF8E232F, 0xFFFFFFFF },
        { "clip index 2", make (true, "clip", 2), 0xFFFFFFFF, 0xFF8E232F },
        { "oversampling index 2 light", make (true, "oversampling", 2, false, false, true, true), 0xFFFFFFFF, 0xFFFFFFFF },
        { "clip index 0", make (true, "clip", 0), 0xFF2D2D2D, 0xFFFFFFFF },
        { "clip index 7", make (true, "clip", 7, true), 0xFF2D2D2D, 0xFFFFFFFF },
        { "clip index 1 hovered", make (true, "clip", 1, false, false, true, false, 1.0f), 0xFFC84D5D, 0xFFFFFFFF },
        { "oversampling 2 half hover", make (true, "oversampling", 2, false, false, true, false, 0.5f), blend (0xFFFFFFFF, 0xFFD67A85, 0.5f), 0xFF8E232F },
        // Info-panel buttons.
        { "manual off", make (true, "manual"), 0xFF2D2D2D, 0xFFFFFFFF },
        { "website on", make (true, "website", -1, true), 0xFFD368AC, 0xFFFFFFFF },
        { "shortcut selected", make (true, "shortcut", -1, false, true), 0xFFD368AC, 0xFFFFFFFF },
        { "shortcut on hovered", make (true, "shortcut", -1, true, false, true, false, 1.0f), 0xFFDC91C2, 0xFFFFFFFF },
        { "manual hovered", make (true, "manual", -1, false, false, true, false, 1.0f), 0xFF4C4C4C, 0xFFFFFFFF },
        // Generic role (empty or unknown).
        { "generic off", make (true, ""), 0xFF2D2D2D, 0xFFFFFFFF },
        { "generic on", make (true, "whatever", -1, true), 0xFF8E232F, 0xFFFFFFFF },
        { "generic selected is not on", make (true, "", -1, false, true), 0xFF2D2D2D, 0xFFFFFFFF },
        { "generic on hovered", make (true, "", -1, true, false, true, false, 1.0f), 0xFFC84D5D, 0xFFFFFFFF },
        { "hover at threshold ignored", make (true, "", -1, true, false, true, false, 0.001f), 0xFF8E232F, 0xFFFFFFFF },
        // Pink hover replaces every role's hover colour.
        { "pink hover generic", make (true, "", -1, false, false, true, false, 1.0f, true), 0xFFD368AC, 0xFFFFFFFF },
        { "pink hover clip 2", make (true, "clip", 2, false, false, true, false, 1.0f, true), 0xFFD368AC, 0xFF8E232F },
        // Disabled role buttons: one look whatever the role and state.
        { "disabled clip 1", make (true, "clip", 1, true, false, false, true, 1.0f), 0x8C2D2D2D, 0xFF8E8E8E },
        { "disabled manual on", make (true, "manual", -1, true, true, false), 0x8C2D2D2D, 0xFF8E8E8E },
    };

    for (const auto& r : rows)
    {
        const auto c = BarButtonColours::forState (r.state);
        // EXPECT keeps the loop going after a mismatch, so one run reports every wrong row. The
        // row name identifies it, and the display string shows the actual colour in hex with its
        // alpha.
        EXPECT_EQ (c.fill.getARGB(), r.fill) << r.name << ": fill " << c.fill.toDisplayString (true);
        EXPECT_EQ (c.text.getARGB(), r.text) << r.name << ": text " << c.text.toDisplayString (true);
    }
}
} // namespace
