#pragma once

#include "ui/rescale/FadeRamp.h"
#include "ui/rescale/MenuFade.h"
#include "ui/rescale/SizeProtocol.h"
#include "ui/rescale/SizeSettings.h"
#include "ui/rescale/SurfaceOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tobRescale
{
// Owns the fixed-layout content (usually the main editor) and shows it scaled
// uniformly to fill the surface; carries the "Interface size" button and its
// size menu, and runs the size protocol against the window it sits in.
class Surface : public juce::Component,
                public juce::Timer,
                private juce::ComponentListener
{
public:
    class Row;
    class Menu;
    class MenuBox;

    // The button in the content's bottom-right corner that opens the size menu.
    class ResizeButton : public juce::Button,
                         private juce::Timer
    {
    public:
        explicit ResizeButton (SizeProtocol::Clock clock);
        ~ResizeButton() override;

        // Two arrows out to the top-left and bottom-right corners, in a 24-unit box.
        static juce::Path makeIcon();

        void setMenuOpen (bool open);
        bool isMenuOpen() const noexcept { return menuOpen; }
        float getHighlight() const noexcept { return highlight; }
        // Takes the highlight target from the menu, the mouse and the press.
        void updateHover();

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    private:
        void timerCallback() override;

        SizeProtocol::Clock clock;
        juce::Path icon;
        bool pressTracked = false;
        bool menuOpen = false;
        float highlight = 0.0f;
        FadeRamp highlightRamp;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
    };

    // Look of the menu's call-out box: no background, no border.
    class MenuLook : public juce::LookAndFeel_V4
    {
    public:
        MenuLook() = default;
        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuLook)
    };

    // Asks the wrapper for a new size of its own (width, height).
    using SizeCallback = std::function<void (int width, int height)>;

    // `name` is the product name ("BRASHIVORE"); the settings file is named
    // "Rescale-" followed by it. `font` is the font of the menu rows.
    Surface (std::unique_ptr<juce::Component> content, const juce::String& name, const juce::Font& font,
             SizeCallback onSizeChanged, SurfaceOptions options = {});
    ~Surface() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Size protocol.
    void requestScale (int percent, bool save);
    bool fitsOnScreen (int percent) const;
    // For a window about to show on the display whose user area is
    // `userArea`, while the request made when the wrapper opened (before the
    // display was known) runs: asks instead for the stored size as large as
    // fits there.
    void fitRequestTo (juce::Rectangle<int> userArea);
    // For a window shown again after it was hidden (a host that keeps the
    // editor when its window closes): asks for the size chosen last in any
    // editor, when it is not this one's.
    void takeSizeChosenElsewhere();
    // What the host window shows now.
    SizeProtocol::Seen detectHost() const;
    const SizeProtocol& getProtocol() const noexcept { return protocol; }
    int getPreferredPercent() const noexcept { return protocol.getPreferred(); }

    // Size menu.
    void showMenu();
    void closeMenu();
    void destroyMenu();
    MenuFade::State getMenuState() const noexcept { return menuFade.getState(); }
    MenuBox* getMenuBox() const noexcept { return menuBox.get(); }
    Menu* getMenu() const noexcept { return menu.get(); }
    ResizeButton& getResizeButton() noexcept { return resizeButton; }

    juce::Component* getContent() const noexcept { return content.get(); }
    // The options in use, defaults filled in.
    const SurfaceOptions& getOptions() const noexcept { return options; }

private:
    static SurfaceOptions withDefaults (SurfaceOptions);

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void scaleContent (float scale);
    void askWindowFor (int percent);
    bool fitsIn (juce::Rectangle<int> userArea, int percent) const;
    void anchorMenuBox();
    void buildMenu (const std::vector<int>& sizes);
    void rowClicked (int percent);
    void menuTick();
    void sizeTick();
    std::vector<int> sizesThatFit() const;
    Size contentSize() const noexcept;
    juce::uint32 now() const { return options.clock(); }

    MenuLook menuLook;
    std::unique_ptr<juce::Component> content;
    juce::String settingsName;
    juce::Font font;
    SizeCallback onSizeChanged;
    SurfaceOptions options;
    SizeSettings settings;
    ResizeButton resizeButton;

    MenuFade menuFade;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<MenuBox> menuBox;

    SizeProtocol protocol;
    Size baseSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};
} // namespace tobRescale
