// The info panel on a real window: the logo's hit area opens and closes it,
// a press anywhere else in the editor closes it (and still reaches what was
// pressed), presses on the panel and its buttons keep it open, dialogs keep
// it from closing and stay in front, and reopening during the closing fade
// leaves it open. Mouse input goes through the window's peer; the editor
// stand-in is also shown scaled, as the size wrapper shows the editor.
#include <gtest/gtest.h>

#include "SidePiecesTestSupport.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/editor/InfoPanelAutoCloseMouseListener.h"
#include "ui/editor/InfoPanelController.h"
#include "ui/editor/InfoPanelLinks.h"
#include "ui/editor/InfoPanelToggleButton.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/KitTestSupport.h"

#include <vector>

namespace
{
using sidepieces_test::rect;
namespace Geo = EditorGeometry;

struct PressCounter : public juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};

// The editor's info-panel wiring, as the editor does it.
struct EditorStandIn : public sidepieces_test::Backdrop
{
    EditorStandIn()
    {
        addAndMakeVisible (knob);
        knob.setBounds (rect (Geo::driveKnob));

        addChildComponent (infoPanel);
        infoPanel.setBounds (rect (Geo::infoPanel));
        addAndMakeVisible (toggle);
        toggle.setBounds (rect (Geo::infoPanelToggle));
        toggle.onClick = [this] { controller.toggle(); };

        auto setUp = [this] (BarButton& b, Geo::Box box, const char* role) {
            b.cornerRadii = { 12, 12, 12, 12 };
            b.lightText = true;
            b.roleColours = true;
            b.pinkHover = true;
            b.getProperties().set ("role", role);
            infoPanel.addAndMakeVisible (b);
            b.setBounds (rect (box));
        };
        setUp (manual, Geo::Info::manualButton, "manual");
        setUp (website, Geo::Info::websiteButton, "website");
        setUp (shortcuts, Geo::Info::shortcutsButton, "shortcut");
        shortcuts.setClickingTogglesState (true);
        shortcuts.setToggleState (true, juce::dontSendNotification);
        manual.onClick = [] { InfoPanelLinks::openInBrowser (InfoPanelLinks::manualUrl()); };

        addMouseListener (&closer, true);
    }

    ~EditorStandIn() override
    {
        removeMouseListener (&closer);
        controller.shutdown();
    }

    PressCounter knob;
    sidepieces_test::Panel infoPanel;
    InfoPanelToggleButton toggle;
    BarButton manual { "MANUAL", makeMontserratFont (15.0f) };
    BarButton website { "WEBSITE", makeMontserratFont (15.0f) };
    BarButton shortcuts { "SHORTCUTS", makeMontserratFont (15.0f) };
    bool dialogOpen = false;
    int dialogsBroughtToFront = 0;
    juce::ComponentAnimator panelAnimator;
    InfoPanelController controller { infoPanel, panelAnimator,
                                     { [this] { return dialogOpen; }, [this] { ++dialogsBroughtToFront; } } };
    InfoPanelAutoCloseMouseListener closer { controller, toggle };
};

// The stand-in inside a window, unscaled or scaled like the size wrapper does.
struct Window : public juce::Component
{
    explicit Window (float scale)
    {
        addAndMakeVisible (editor);
        editor.setTransform (juce::AffineTransform::scale (scale));
        setSize (juce::roundToInt (Geo::width * scale), juce::roundToInt (Geo::height * scale));
    }
    EditorStandIn editor;
};

class InfoPanelDesktop : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override
    {
        InfoPanelLinks::setUrlOpenerForTests ([this] (const juce::URL& u) {
            opened.push_back (u.toString (false));
            return true;
        });
        desktop = std::make_unique<ui_test::DesktopWindow> (window);
        if (! desktop->hasFocus())
            GTEST_SKIP() << "no X server";
        // The real pointer away from the window, so it sends no enter or exit of its own.
        const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (area.getBottomRight().toFloat() - juce::Point<float> (2, 2));
        kit_test::pumpMessages (20);
    }

    void TearDown() override
    {
        desktop.reset();
        InfoPanelLinks::setUrlOpenerForTests ({});
    }

    // A click at a point of the editor, delivered to the window's peer.
    void clickAt (juce::Component& c, juce::Point<int> local)
    {
        desktop->click (window.getLocalPoint (&c, local.toFloat()));
        kit_test::pumpMessages (5);
    }
    void clickOn (juce::Component& c) { clickAt (c, c.getLocalBounds().getCentre()); }

    bool fadeDone() { return ui_test::pumpUntil ([this] { return ! ed().panelAnimator.isAnimating (&ed().infoPanel); }); }

    EditorStandIn& ed() { return window.editor; }

    Window window { GetParam() };
    std::unique_ptr<ui_test::DesktopWindow> desktop;
    std::vector<juce::String> opened;
};

TEST_P (InfoPanelDesktop, HitAreaOpensAndClosesWithFades)
{
    auto& panel = ed().infoPanel;

    // First opening: the panel's alpha is 1 from construction, so it shows at once.
    clickOn (ed().toggle);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 1.0f);
    EXPECT_FALSE (ed().panelAnimator.isAnimating (&panel));

    // Closing hides it at once while a snapshot fades out; the panel ends at alpha 0.
    clickOn (ed().toggle);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (ed().panelAnimator.isAnimating (&panel));
    ASSERT_TRUE (fadeDone());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 0.0f);

    // The next opening fades it in.
    clickOn (ed().toggle);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_LT (panel.getAlpha(), 1.0f);
    ASSERT_TRUE (fadeDone());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 1.0f);
}

TEST_P (InfoPanelDesktop, PressOutsideClosesAndStillReachesWhatWasPressed)
{
    clickOn (ed().toggle);
    ASSERT_TRUE (ed().infoPanel.isVisible());

    // The panel's buttons and its empty parts keep it open.
    clickOn (ed().manual);
    EXPECT_EQ (opened, std::vector<juce::String> { InfoPanelLinks::manualUrl().toString (false) });
    EXPECT_TRUE (ed().infoPanel.isVisible());
    clickAt (ed().infoPanel, { 20, 20 });
    EXPECT_TRUE (ed().infoPanel.isVisible());

    clickOn (ed().knob);
    EXPECT_EQ (ed().knob.presses, 1);
    EXPECT_FALSE (ed().infoPanel.isVisible());
    ASSERT_TRUE (fadeDone());

    // Closed: presses anywhere change nothing.
    clickOn (ed().knob);
    EXPECT_EQ (ed().knob.presses, 2);
    EXPECT_FALSE (ed().infoPanel.isVisible());
}

TEST_P (InfoPanelDesktop, WhileADialogIsOpenTheDialogStaysInFrontAndOutsidePressesDoNotClose)
{
    ed().dialogOpen = true;
    clickOn (ed().toggle);
    EXPECT_TRUE (ed().infoPanel.isVisible());
    EXPECT_EQ (ed().dialogsBroughtToFront, 1);

    clickOn (ed().knob);
    EXPECT_TRUE (ed().infoPanel.isVisible());

    ed().dialogOpen = false;
    clickOn (ed().knob);
    EXPECT_FALSE (ed().infoPanel.isVisible());
    EXPECT_EQ (ed().dialogsBroughtToFront, 1);
}

TEST_P (InfoPanelDesktop, ReopeningDuringTheClosingFadeLeavesItOpen)
{
    auto& panel = ed().infoPanel;
    clickOn (ed().toggle);
    clickOn (ed().toggle); // closing fade starts
    ASSERT_TRUE (ed().panelAnimator.isAnimating (&panel));
    clickOn (ed().toggle); // and is overtaken

    EXPECT_TRUE (panel.isVisible());
    ASSERT_TRUE (fadeDone());
    kit_test::pumpMessages (300); // long past the end of the closing fade
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 1.0f);

    // The snapshot of the closing fade is gone: only the real children remain.
    int proxies = 0;
    for (auto* c : ed().getChildren())
        proxies += (c != &panel && c->getBounds() == panel.getBounds()) ? 1 : 0;
    EXPECT_EQ (proxies, 0);
}

TEST_P (InfoPanelDesktop, PointerOverTheHitAreaFadesItsHighlightInAndOut)
{
    auto moveTo = [this] (juce::Component& c, juce::Point<int> local) {
        juce::ModifierKeys::currentModifiers = {};
        desktop->peer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                           window.getLocalPoint (&c, local.toFloat()), {},
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    auto& toggle = ed().toggle;

    moveTo (toggle, toggle.getLocalBounds().getCentre());
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return toggle.getTargetLevel() == 1.0f; }));
    EXPECT_LT (toggle.getHoverLevel(), 1.0f); // eases, does not jump
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return toggle.getHoverLevel() >= 1.0f && ! toggle.isFading(); }));

    moveTo (ed().knob, { 5, 5 });
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return toggle.getTargetLevel() == 0.0f; }));
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return toggle.getHoverLevel() <= 0.0f && ! toggle.isFading(); }));
}

INSTANTIATE_TEST_SUITE_P (Scales, InfoPanelDesktop, ::testing::Values (1.0f, 1.5f));

// The outside test itself, in screen coordinates.
TEST (InfoPanelAutoClose, OutsideMeansOutsideBothAreas)
{
    const juce::Rectangle<float> panel (8, 72, 240, 288), toggle (32, 0, 128, 64);
    struct Case { juce::Point<float> p; bool outside; };
    const Case cases[] = {
        { { 100, 100 }, false }, { { 100, 30 }, false }, { { 8, 72 }, false },   { { 247.9f, 359.9f }, false },
        { { 248, 100 }, true },  { { 400, 300 }, true }, { { 10, 30 }, true },   { { 100, 360 }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (InfoPanelAutoCloseMouseListener::isOutside (c.p, panel, toggle), c.outside) << c.p.toString();
}

TEST (InfoPanelAutoClose, ScreenAreasFollowTransforms)
{
    juce::Component outer, inner;
    outer.setBounds (0, 0, 800, 600);
    outer.addAndMakeVisible (inner);
    inner.setBounds (10, 20, 100, 50);
    inner.setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (InfoPanelAutoCloseMouseListener::screenArea (inner), juce::Rectangle<float> (20, 40, 200, 100));
}

TEST (InfoPanelImage, OpenPanelOverTheBackground)
{
    EditorStandIn editor;
    ASSERT_TRUE (editor.hasBackground());
    editor.controller.open();
    editor.toggle.mouseEnter (kit_test::mouseEvent (editor.toggle, { 10, 10 }, {}, { 10, 10 }));
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return editor.toggle.getHoverLevel() >= 1.0f; }));

    for (int scale : { 1, 2 })
        kit_test::savePngIfAsked (editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale),
                                  "info-panel-open-" + juce::String (scale) + "x");

    // The panel darkens what lies under it; the hovered hit area shades the logo.
    const auto open = editor.createComponentSnapshot (editor.getLocalBounds());
    editor.infoPanel.setVisible (false);
    editor.toggle.mouseExit (kit_test::mouseEvent (editor.toggle, { 10, 10 }, {}, { 10, 10 }));
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return editor.toggle.getHoverLevel() <= 0.0f; }));
    const auto closed = editor.createComponentSnapshot (editor.getLocalBounds());

    for (auto p : { rect (Geo::infoPanel).getCentre(), rect (Geo::infoPanel).getBottomLeft().translated (20, -20) })
        EXPECT_LT (open.getPixelAt (p.x, p.y).getBrightness(), closed.getPixelAt (p.x, p.y).getBrightness())
            << p.toString();
    const auto logo = rect (Geo::infoPanelToggle).getCentre();
    EXPECT_NE (open.getPixelAt (logo.x, logo.y).getARGB(), closed.getPixelAt (logo.x, logo.y).getARGB());
}
} // namespace
