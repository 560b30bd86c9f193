// When a typed value entry whose window lost the keyboard takes it back.
#include <gtest/gtest.h>

#include "ui/kit/KeyboardTakeBack.h"

namespace
{
using Keyboard = NativeFocusProbe::Keyboard;

// Each refused row differs from the first row in a single condition, so a failure there points at
// the one rule that broke: time, keyboard holder, typing or pointer.
TEST (KeyboardTakeBack, OnlyTheHostSettlingTheClickIsUndone)
{
    constexpr juce::uint32 opened = 10000;
    struct Case
    {
        const char* what;
        juce::uint32 openedAt;
        juce::uint32 now;
        bool typed;
        bool pointerInside;
        Keyboard keyboard;
        bool takesBack;
    };
    // The time limit is inclusive: exactly settleMs after opening still takes the keyboard back,
    // one millisecond more does not. In the wrap row the unsigned 32-bit difference 0x40 -
    // 0xffffff00 is 0x140, so 320 ms have passed although now is the smaller number; a settleMs
    // below 320 would make that row fail.
    const Case cases[] {
        { "the host's window, right after opening", opened, opened + 20, false, true, Keyboard::holdingWindow, true },
        { "no window", opened, opened + 20, false, true, Keyboard::noWindow, true },
        { "the window itself again", opened, opened + 20, false, true, Keyboard::thisWindow, true },
        { "at the end of the settling time", opened, opened + KeyboardTakeBack::settleMs, false, true, Keyboard::holdingWindow, true },
        { "across the counter's wrap", 0xffffff00u, 0x40u, false, true, Keyboard::holdingWindow, true },
        { "after the settling time", opened, opened + KeyboardTakeBack::settleMs + 1, false, true, Keyboard::holdingWindow, false },
        { "another top-level window", opened, opened + 20, false, true, Keyboard::otherWindow, false },
        { "nowhere known", opened, opened + 20, false, true, Keyboard::unknown, false },
        { "something typed", opened, opened + 20, true, true, Keyboard::holdingWindow, false },
        { "the pointer gone from the window", opened, opened + 20, false, false, Keyboard::holdingWindow, false },
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed text tells which
    // row failed.
    for (const auto& c : cases)
        EXPECT_EQ (KeyboardTakeBack::takesBack ({ c.openedAt, c.now, c.typed, { c.keyboard, c.pointerInside } }), c.takesBack)
            << c.what;
}
} // namespace
