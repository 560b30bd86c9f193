/*
 * Shows the content scaled to the surface and agrees on a size with the window around it. A
 * request goes through the protocol, which gives the percentage to ask for, and onSizeChanged
 * passes the resulting width and height to the wrapper. The timer then feeds what the host window
 * shows back into the protocol and carries out its answer: close the menu, save, or ask again. The
 * same timer drives the menu's fade, so the menu code changes its rate and must return it to the
 * idle one.
 */
#include "ui/rescale/Surface.h"

#include "ui/kit/ThemePalette.h"
#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"
#include "ui/rescale/RescaleLayout.h"
#include "ui/rescale/ScreenFit.h"
#include "ui/rescale/ShownOnDesktop.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tobRescale
{
namespace
{
// Reads the display list on each call, so a changed monitor setup counts at the next check.
std::optional<juce::Rectangle<int>> desktopUserAreaFor (juce::Rectangle<int> screenBounds)
{
    std::vector<DisplayArea> areas;
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back ({ d.totalArea, d.userArea });
    return userAreaOfBestDisplay (areas, screenBounds);
}
} // namespace

// Fills in the callbacks before later members use them: the resize button takes the clock in the
// constructor's initialiser list, so `options` must stay declared ahead of it.
SurfaceOptions Surface::withDefaults (SurfaceOptions o)
{
    if (o.clock == nullptr)
        o.clock = [] { return juce::Time::getMillisecondCounter(); };
    if (o.userAreaFor == nullptr)
        o.userAreaFor = desktopUserAreaFor;
    return o;
}

Surface::Surface (std::unique_ptr<juce::Component> c, const juce::String& name, const juce::Font& f,
                  SizeCallback sizeCallback, SurfaceOptions o)
    : content (std::move (c)),
      settingsName ("Rescale-" + name),
      font (f),
      onSizeChanged (std::move (sizeCallback)),
      options (withDefaults (std::move (o))),
      settings (settingsName, options.settingsFolder),
      resizeButton (options.clock),
      protocol ([this] (int p) { return fitsOnScreen (p); }, [this] { return now(); })
{
    jassert (content != nullptr);

    addAndMakeVisible (*content);
    content->setTopLeftPosition (0, 0);
    // Recorded before listening starts, so the listener reacts only to later changes of the
    // content's own size.
    baseSize = contentSize();
    content->addComponentListener (this);

    addAndMakeVisible (resizeButton);
    // Without these two settings a click on the button would take the keyboard focus from the
    // content, such as a text field being edited.
    resizeButton.setWantsKeyboardFocus (false);
    resizeButton.setMouseClickGrabsKeyboardFocus (false);
    resizeButton.setTooltip ("Interface size");
    resizeButton.onClick = [this] {
        if (menuFade.isOpenOrOpening())
            closeMenu();
        else
            showMenu();
    };

    // Only sets the preferred size; no window is asked for anything here.
    protocol.setPreferred (settings.readPercent());
    startTimer (layout::idleTickMs);
}

// The menu box goes first, while its look and this listener still exist. The content outlives the
// destructor body, so it must stop calling this surface before the members are destroyed.
Surface::~Surface()
{
    stopTimer();
    destroyMenu();
    if (content != nullptr)
        content->removeComponentListener (this);
}

// The unscaled layout size: a component's width and height leave out its transform.
Size Surface::contentSize() const noexcept
{
    return { content->getWidth(), content->getHeight() };
}

//==============================================================================
void Surface::resized()
{
    const auto size = contentSize();
    // An empty content or surface has no scale (and a zero scale no inverse).
    if (size.width < 1 || size.height < 1 || getWidth() < 1 || getHeight() < 1)
        return;

    const float scale = SizeProtocol::contentScale (size, { getWidth(), getHeight() }, protocol.getShown());
    scaleContent (scale);
    resizeButton.setTransform (juce::AffineTransform::scale (scale));
    // Given in content units and scaled by the same transform as the content, so the button keeps
    // its place: a left edge at 700 lands at 1050 with scale 1.5.
    resizeButton.setBounds (size.width - layout::buttonRightInset, size.height - layout::buttonBottomInset,
                            layout::buttonSize, layout::buttonSize);
}

void Surface::scaleContent (float scale)
{
    const auto transform = juce::AffineTransform::scale (scale);
    // resized() also runs after requests that leave the scale as it was.
    if (content->getTransform() == transform)
        return;

    // An editor checks that its transform is the one its host set through its
    // scale factor; a transform set any other way trips that check.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (content.get()))
        editor->setScaleFactor (scale);
    else
        content->setTransform (transform);
}

// Listens to both the content and the menu box, so the sender decides what happens.
void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (menuBox != nullptr && &component == menuBox.get())
    {
        // Puts the box back when something else moved it. anchorMenuBox sets the bounds only if
        // they differ, which ends the callback its own change sets off.
        anchorMenuBox();
        return;
    }

    if (&component != content.get() || ! wasResized || contentSize() == baseSize)
        return;

    // Updated before the request below, so callbacks during it find the size unchanged and stop at
    // the check above.
    baseSize = contentSize();
    destroyMenu();
    // destroyMenu leaves the timer alone, so a fade cut short here would otherwise keep its fast
    // tick.
    startTimer (layout::idleTickMs);
    // The same percentage now means another window size, so the window has to be asked again.
    requestScale (protocol.getShown(), protocol.isSavePending());
}

//==============================================================================
void Surface::requestScale (int percent, bool save)
{
    askWindowFor (protocol.request (percent, save));
    // The wrapper may already have that size (a host window kept larger).
    resized();
}

void Surface::fitRequestTo (juce::Rectangle<int> userArea)
{
    // Only while the request made at opening runs, before any size was shown.
    if (protocol.getPending() == 0 || protocol.getCurrent() != 0)
        return;
    // Tests against the area passed in, since fitsOnScreen accepts every size until the surface
    // shows on a desktop.
    const int chosen = SizeProtocol::chooseScale (protocol.getPreferred(),
                                                  [&] (int percent) { return fitsIn (userArea, percent); });
    if (chosen == protocol.getPending())
        return;
    askWindowFor (protocol.request (chosen, protocol.isSavePending()));
    resized();
}

// Reads the settings file again; a result of 0 from the protocol means there is nothing to ask
// for.
void Surface::takeSizeChosenElsewhere()
{
    if (const int percent = protocol.requestChosenElsewhere (settings.readPercent()); percent != 0)
    {
        closeMenu();
        askWindowFor (percent);
        resized();
    }
}

void Surface::askWindowFor (int percent)
{
    if (onSizeChanged == nullptr)
        return;
    // Worked out from the unscaled content, not from the present window, so rounding does not add
    // up over repeated changes.
    const auto size = SizeProtocol::scaled (contentSize(), percent);
    onSizeChanged (size.width, size.height);
}

// Answers true whenever the screen position or display is unknown, so a size is refused only
// against a known user area.
bool Surface::fitsOnScreen (int percent) const
{
    if (! isShownOnDesktop (*this))
        return true;
    auto* peer = getPeer();
    if (peer == nullptr || ! peer->getComponent().isOnDesktop())
        return true;
    const auto screen = getScreenBounds();
    if (screen.isEmpty())
        return true;
    const auto userArea = options.userAreaFor (screen);
    return ! userArea.has_value() || fitsIn (*userArea, percent);
}

bool Surface::fitsIn (juce::Rectangle<int> userArea, int percent) const
{
    const auto screenWidth = getScreenBounds().getWidth();
    // Screen units per surface unit: a surface 800 wide that covers 1000 on screen gives 1.25. It
    // is 1.0 while either width is still 0.
    const double factor = getWidth() > 0 && screenWidth > 0 ? (double) screenWidth / (double) getWidth() : 1.0;
    return fitsInUserArea (userArea, contentSize(), percent, factor);
}

// Expects the surface inside a wrapper and the wrapper inside a holder. Without both, or without a
// desktop window, it returns an empty Seen.
SizeProtocol::Seen Surface::detectHost() const
{
    auto* wrapper = getParentComponent();
    auto* holder = wrapper != nullptr ? wrapper->getParentComponent() : nullptr;
    if (holder == nullptr)
        return {};
    auto* peer = getPeer();
    if (peer == nullptr || ! peer->getComponent().isOnDesktop())
        return {};

    std::optional<Size> hostSize;
    if (! options.confirmByWrapperSizeOnly)
    {
        // In the wrapper's units: any scale the framework puts between them drops out.
        const auto area = wrapper->getLocalArea (holder, holder->getLocalBounds().toFloat());
        // A holder 2400 wide that shows the wrapper at twice its size counts as 1200 here.
        hostSize = Size { juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
    }
    return SizeProtocol::detect (contentSize(), { wrapper->getWidth(), wrapper->getHeight() }, hostSize);
}

//==============================================================================
void Surface::timerCallback()
{
    // Runs even when the surface is hidden, because menuTick is what removes the menu then;
    // sizeTick returns early in that case.
    menuTick();
    sizeTick();
}

void Surface::sizeTick()
{
    if (! isShownOnDesktop (*this))
        return;

    // Kept from before the tick, which can change the shown size.
    const int shownBefore = protocol.getShown();
    const auto result = protocol.tick (detectHost());
    if (result.closeMenu)
        closeMenu();
    if (result.savePercent != 0)
        settings.writePercent (result.savePercent);
    for (const int percent : result.resizeTo)
        askWindowFor (percent);
    // The scale depends on the shown percentage too, so the layout is redone even if the surface
    // kept its bounds.
    if (protocol.getShown() != shownBefore)
        resized();
}

// getBoundsInParent includes the content's scale, so the fill covers just what the scaled content
// leaves free.
void Surface::paint (juce::Graphics& g)
{
    // The margin a host's larger window leaves around the editor.
    g.excludeClipRegion (content->getBoundsInParent());
    g.fillAll (ThemePalette::colour (layout::marginPaletteIndex));
}
} // namespace tobRescale
