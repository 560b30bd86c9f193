#pragma once

// Putting a component on the X server's desktop from a test program.
//
// Outside a JUCEApplication, JUCE leaves Xlib's default error handler in place,
// which ends the process on any protocol error. On a bare Xvfb (no window
// manager) the window-manager atoms do not exist yet, so JUCE's first window
// sets a property with atom 0 and the test program would die. A JUCE
// application installs a handler that ignores such errors; the tests do the
// same before they open a window.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace ui_test
{
inline bool ignoreXProtocolErrors()
{
    static const bool installed = []
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler"));
        if (setHandler == nullptr)
            return false;
        setHandler ([] (void*, void*) { return 0; });
        return true;
    }();
    return installed;
}

// Pumps the message loop until `done` holds or about two seconds pass.
template <typename Predicate>
bool pumpUntil (Predicate done, int maxMs = 2000)
{
    for (int waited = 0; waited < maxMs && ! done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

// A top-level window for a test: on the desktop, in front, with the keyboard focus.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content) : comp (content)
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            return; // no X server: hasFocus() stays false and the caller skips
        ignoreXProtocolErrors();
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
