#pragma once

// Helpers shared by the kit's UI tests: synthetic mouse events, a controllable
// millisecond clock, message pumping and PNG output.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace kit_test
{
// A millisecond counter that only moves when the test moves it.
struct FakeClock
{
    juce::uint32 nowMs = 1000;
    std::function<juce::uint32()> fn() { return [this] { return nowMs; }; }
};

inline juce::ModifierKeys leftButton (juce::ModifierKeys extra = {})
{
    return extra.withFlags (juce::ModifierKeys::leftButtonModifier);
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                    juce::Point<float> downPos, int clicks = 1, bool dragged = false)
{
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t, downPos, t,
                             clicks, dragged);
}

// Runs queued messages (async updates, posted command messages) without
// waiting on any timing.
inline void pumpMessages (int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Writes `image` as <dir>/<name>.png when BRASHIVORE_UI_SNAPSHOT_DIR is set.
inline juce::File savePngIfAsked (const juce::Image& image, const juce::String& name)
{
    const char* dir = std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        return {};
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace kit_test
