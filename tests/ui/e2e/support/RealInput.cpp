/*
 * Turns test steps into XTest requests on an X connection of its own. Keys go from keysym name to
 * keycode to a fake event, and a stroke wraps its modifiers around the key. Most actions end in
 * XSync, so the server has handled them on return, though the receiving program may not have read
 * its events yet. Sending mouse and key events needs XTest, while focus and pointer queries need
 * only the connection.
 */
#include "RealInput.h"

#include "XLibrary.h"

namespace e2e
{
struct RealInput::Impl
{
    XConnection connection;
    bool hasTest = false;
    Window otherWindow = 0; // see focusOtherProgram; goes with the connection

    Impl()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // The order matters: without a connection there is no display to ask, and without the
        // XTest functions the query would call a null pointer. The extension must exist on the
        // server too, not just in the client library.
        hasTest = connection.get() != nullptr && connection.x().hasTest()
                  && connection.x().testQueryExtension (connection.get(), &eventBase, &errorBase, &major, &minor);
    }

    const XLibrary& x() const { return connection.x(); }
    Display* d() const { return connection.get(); }

    // XSync waits until the server has processed the requests; False keeps events already queued
    // on this connection.
    void flush() const { x().sync (d(), False); }

    unsigned int keycodeOf (const char* keysymName) const
    {
        const auto keysym = x().stringToKeysym (keysymName);
        // 0 stands for "no such key", both for an unknown name and for a keysym that the current
        // keyboard layout has on no key.
        return keysym == NoSymbol ? 0u : (unsigned int) x().keysymToKeycode (d(), keysym);
    }

    void keyEvent (const char* keysymName, bool down) const
    {
        // A key that can't be found is skipped without an error, so a misspelt name sends nothing.
        if (const auto code = keycodeOf (keysymName))
            x().fakeKey (d(), code, down ? True : False, CurrentTime);
    }

    void modifiers (int mods, bool down) const
    {
        if ((mods & RealInput::ctrl) != 0)
            keyEvent ("Control_L", down);
        if ((mods & RealInput::alt) != 0)
            keyEvent ("Alt_L", down);
        if ((mods & RealInput::shift) != 0)
            keyEvent ("Shift_L", down);
    }

    void stroke (const char* keysymName, int mods) const
    {
        // Modifiers must be down before the key and up after it, or the target sees a bare key.
        // Ctrl and shift with "a" send Control_L, Shift_L and a down, a up, then Control_L and
        // Shift_L up.
        modifiers (mods, true);
        keyEvent (keysymName, true);
        keyEvent (keysymName, false);
        modifiers (mods, false);
        flush();
    }
};

namespace
{
// How to type one character: the key that carries it and whether shift is held, as '+' is shift
// with "equal".
struct TypedChar
{
    juce::juce_wchar c;
    const char* keysym;
    bool shifted;
};

// The punctuation that preset names and typed values use, on a US layout.
constexpr TypedChar punctuation[] {
    { ' ', "space", false },    { '.', "period", false },     { ',', "comma", false },   { '-', "minus", false },
    { '_', "minus", true },     { '+', "equal", true },       { '=', "equal", false },   { ':', "semicolon", true },
    { ';', "semicolon", false }, { '/', "slash", false },     { '?', "slash", true },    { '*', "8", true },
    { '%', "5", true },         { '(', "9", true },           { ')', "0", true },        { '"', "apostrophe", true },
    { '\'', "apostrophe", false }, { '<', "comma", true },    { '>', "period", true },   { '|', "backslash", true },
    { '\\', "backslash", false },
};
} // namespace

RealInput::RealInput() : impl (std::make_unique<Impl>()) {}
RealInput::~RealInput() = default;

bool RealInput::isAvailable() const noexcept { return impl->hasTest; }

void RealInput::moveTo (juce::Point<int> screen)
{
    if (! impl->hasTest)
        return;
    // Screen -1 means the screen the pointer is on already.
    impl->x().fakeMotion (impl->d(), -1, screen.x, screen.y, CurrentTime);
    impl->flush();
}

void RealInput::press (int button)
{
    if (! impl->hasTest)
        return;
    impl->x().fakeButton (impl->d(), (unsigned int) button, True, CurrentTime);
    impl->flush();
}

void RealInput::release (int button)
{
    if (! impl->hasTest)
        return;
    impl->x().fakeButton (impl->d(), (unsigned int) button, False, CurrentTime);
    impl->flush();
}

void RealInput::wheel (int notches)
{
    // X reports a wheel notch as a click of button 4 or 5, so wheel (-3) clicks button 4 three
    // times and wheel (0) sends nothing.
    const int button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        press (button);
        release (button);
    }
}

void RealInput::key (const char* keysymName, int modifiers)
{
    if (impl->hasTest)
        impl->stroke (keysymName, modifiers);
}

void RealInput::keyDown (const char* keysymName)
{
    if (! impl->hasTest)
        return;
    impl->keyEvent (keysymName, true);
    impl->flush();
}

void RealInput::keyUp (const char* keysymName)
{
    if (! impl->hasTest)
        return;
    impl->keyEvent (keysymName, false);
    impl->flush();
}

void RealInput::typeText (const juce::String& text)
{
    if (! impl->hasTest)
        return;

    for (auto c : text)
    {
        // The limit of 128 keeps accented and other non-ASCII letters out, as the cast to char
        // below could not hold them.
        if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
        {
            // ASCII letters and digits are their own keysym names. Capitals are sent as the
            // lower-case key with shift: 'A' becomes "a" plus Shift_L.
            const char name[] { (char) juce::CharacterFunctions::toLowerCase (c), 0 };
            impl->stroke (name, juce::CharacterFunctions::isUpperCase (c) ? shift : none);
            continue;
        }
        // A character that isn't in the table is left out of the typed text.
        for (const auto& p : punctuation)
            if (p.c == c)
                impl->stroke (p.keysym, p.shifted ? shift : none);
    }
}

juce::Point<int> RealInput::pointer() const
{
    if (impl->d() == nullptr)
        return {};
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // Asked of the root window, so the coordinates are relative to the screen.
    impl->x().queryPointer (impl->d(), impl->connection.root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return { rootX, rootY };
}

unsigned long RealInput::windowUnderPointer() const
{
    if (impl->d() == nullptr)
        return 0;
    Window window = impl->connection.root();
    // Goes down one level per round: the query names the child of `window` that holds the pointer,
    // and the deepest window reached has none. Over the bare desktop the first round already ends
    // at the root, which counts as 0.
    for (;;)
    {
        Window rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (! impl->x().queryPointer (impl->d(), window, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)
            || child == 0)
            return window == impl->connection.root() ? 0 : window;
        window = child;
    }
}

void RealInput::focusWindow (unsigned long window)
{
    if (impl->d() == nullptr || window == 0)
        return;
    // RevertToParent hands the focus to the window's parent if the window stops being viewable.
    impl->x().setInputFocus (impl->d(), (Window) window, RevertToParent, CurrentTime);
    impl->flush();
}

void RealInput::askFocusFor (unsigned long window)
{
    if (impl->d() == nullptr || window == 0)
        return;
    impl->x().setInputFocus (impl->d(), (Window) window, RevertToParent, CurrentTime);
    // XFlush only sends the buffer; the XSync in Impl::flush() would wait for a reply.
    impl->x().flush (impl->d());
}

void RealInput::remapPointerButtons()
{
    if (impl->d() == nullptr)
        return;
    unsigned char map[256] {};
    const int count = impl->x().getPointerMapping (impl->d(), map, (int) sizeof (map));
    // X wants the same number of buttons back as the server reported, so `count` is passed on
    // rather than the size of the array.
    if (count > 0)
        impl->x().setPointerMapping (impl->d(), map, count);
    impl->flush();
}

void RealInput::focusNoWindow()
{
    if (impl->d() != nullptr)
        focusWindow (impl->connection.root());
}

void RealInput::focusOtherProgram()
{
    auto* d = impl->d();
    const auto& x = impl->x();
    if (d == nullptr || x.createSimpleWindow == nullptr || x.mapWindow == nullptr)
        return;
    // Made on first use and kept for later calls. On a 1920 x 1200 screen the 16-unit square lies
    // at 1904, 1184.
    if (impl->otherWindow == 0)
    {
        const auto screen = x.defaultScreen (d);
        constexpr unsigned int size = 16;
        impl->otherWindow = x.createSimpleWindow (d, impl->connection.root(), x.displayWidth (d, screen) - (int) size,
                                                  x.displayHeight (d, screen) - (int) size, size, size, 0, 0, 0);
        x.mapWindow (d, impl->otherWindow);
        impl->flush();
    }
    focusWindow (impl->otherWindow);
}

unsigned long RealInput::focusedWindow() const
{
    if (impl->d() == nullptr)
        return 0;
    Window focus = 0;
    int revert = 0;
    impl->x().getInputFocus (impl->d(), &focus, &revert);
    // PointerRoot and None are special focus values, not window ids.
    return focus == PointerRoot || focus == None ? 0 : focus;
}

void RealInput::sync()
{
    if (impl->d() != nullptr)
        impl->flush();
}
} // namespace e2e
