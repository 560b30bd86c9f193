#pragma once

// Putting a component on the X server's desktop from a test program (the X
// server itself is prepared once, in support/XServerSetup.cpp).
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace ui_test
{
// Pumps the message loop until `done` holds or maxMs pass (by the clock, so
// slow dispatches do not stretch the wait).
template <typename Predicate>
bool pumpUntil (Predicate&& done, int maxMs = 2000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (! done())
    {
        if ((int) (juce::Time::getMillisecondCounter() - start) > maxMs)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// A top-level window for a test: on the desktop, in front, with the keyboard
// focus. Given a native window, it is put inside that one instead, as a host
// puts a plug-in's editor.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content, void* nativeParent = nullptr) : comp (content)
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            return; // no X server: hasFocus() stays false and the caller skips
        if (nativeParent != nullptr)
            comp.addToDesktop (0, nativeParent);
        else
            comp.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        comp.setVisible (true);
        comp.toFront (true);
        pumpUntil ([this] { return comp.isShowing() && comp.getPeer() != nullptr && comp.getPeer()->isFocused(); });
    }
    ~DesktopWindow()
    {
        if (comp.isOnDesktop())
            comp.removeFromDesktop();
    }

    juce::ComponentPeer* peer() const { return comp.getPeer(); }
    bool hasFocus() const { return peer() != nullptr && peer()->isFocused(); }

    // Real input through the window's peer, as the X event loop delivers it.
    void press (juce::Point<float> pos, bool down)
    {
        const auto mods = down ? juce::ModifierKeys().withFlags (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        peer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::Time::currentTimeMillis());
    }
    void click (juce::Point<float> pos)
    {
        press (pos, true);
        press (pos, false);
    }
    void doubleClick (juce::Point<float> pos)
    {
        click (pos);
        click (pos);
    }
    bool type (const juce::String& text)
    {
        bool all = true;
        for (auto c : text)
            all = peer()->handleKeyPress (juce::KeyPress ((int) c, {}, c)) && all;
        return all;
    }
    bool key (int keyCode) { return peer()->handleKeyPress (juce::KeyPress (keyCode)); }

private:
    juce::Component& comp;
};
} // namespace ui_test
