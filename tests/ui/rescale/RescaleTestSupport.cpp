#include "RescaleTestSupport.h"

#include "ui/kit/EmbeddedTypefaces.h"

namespace rescale_test
{
DummyProcessor::DummyProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

std::unique_ptr<DummyProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // AudioProcessor's constructor reads this setting, so it must be set before the processor is
    // made. It is put back afterwards so that processors created later do not inherit the type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto p = std::make_unique<DummyProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

DummyEditor::DummyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
{
    knob.setBounds (100, 100, 60, 60);
    addAndMakeVisible (knob);
    setSize (contentWidth, contentHeight);
}

DummyEditor::~DummyEditor()
{
    if (deletedFlag != nullptr)
        *deletedFlag = true;
}

void DummyEditor::paint (juce::Graphics& g)
{
    // The gradient fills the whole area, so nothing behind the editor shows through. The rings and
    // the label have fixed places and do not follow a new size.
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2e33), 0.0f, 0.0f,
                                             juce::Colour (0xff121315), 0.0f, area.getHeight(), false));
    g.fillAll();
    g.setColour (juce::Colour (0xff3a3d42));
    for (int i = 0; i < 4; ++i)
        g.drawEllipse (juce::Rectangle<float> (90.0f + 150.0f * (float) i, 170.0f, 110.0f, 110.0f), 6.0f);
    g.setColour (juce::Colour (0xffe8e4d6));
    g.setFont (makeMontserratFont (30.0f));
    g.drawText ("Test content 752 x 480", area.withHeight (120.0f), juce::Justification::centred, false);
}

TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("rescale-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

// Takes text and not a number, so that tests can also store values that are not valid sizes.
void TempFolder::storePercentText (const juce::String& text) const
{
    // Written the way the properties file stores it.
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", "percent");
    value->setAttribute ("val", text);
    root.writeTo (settingsFile());
}

tobRescale::SurfaceOptions makeOptions (const juce::File& folder, std::function<juce::uint32()> clock,
                                        std::optional<juce::Rectangle<int>> userArea)
{
    tobRescale::SurfaceOptions o;
    o.settingsFolder = folder;
    o.clock = std::move (clock);
    // Without an area the function stays empty. With one, the lambda keeps its own copy and
    // returns it whatever rectangle it is asked about.
    if (userArea.has_value())
        o.userAreaFor = [area = *userArea] (juce::Rectangle<int>) { return std::optional<juce::Rectangle<int>> (area); };
    return o;
}

// The inner editor and the wrapper both refer to `p`, so the processor must outlive the result.
std::unique_ptr<tobRescale::Editor> makeWrapper (juce::AudioProcessor& p, tobRescale::SurfaceOptions options)
{
    return std::make_unique<tobRescale::Editor> (p, std::make_unique<DummyEditor> (p), productName,
                                                 makeMontserratFont (18.0f), std::move (options));
}

juce::Image renderOnBlack (juce::Component& c)
{
    // The image has the component's own size, before any transform on it. Passing false to
    // paintEntireComponent() keeps the component's alpha in effect, so a half-faded component
    // renders half-faded.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}

juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best;
    // Starting below zero lets even a black pixel count. If `area` lies outside the image the
    // loops do not run and the default, transparent colour is returned.
    int bestSum = -1;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int sum = c.getRed() + c.getGreen() + c.getBlue();
            if (sum > bestSum)
            {
                bestSum = sum;
                best = c;
            }
        }
    return best;
}

juce::MouseEvent mouseEventFor (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pos, now, 1, false);
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

//==============================================================================
HostWindow::HostWindow (Policy p, tobRescale::SurfaceOptions options, juce::AudioProcessor::WrapperType type,
                        juce::Point<int> topLeft)
    : policy (p), processor (makeProcessor (type))
{
    setOpaque (true);
    editor = makeWrapper (*processor, std::move (options));
    addAndMakeVisible (*editor);
    // This first fit is made directly, before the listener is added, so it happens under every
    // policy, `refuse` included.
    followEditor();
    editor->addComponentListener (this);
    setTopLeftPosition (topLeft);
    addToDesktop (0);
    // Read before the window is visible and before messages run, so a later move by the window
    // manager does not change it.
    shownAt = getPosition();
    setVisible (true);
    pump (50);
}

HostWindow::~HostWindow()
{
    // The listener has to go while the editor still exists, and the editor has to go before the
    // processor it refers to.
    editor->removeComponentListener (this);
    removeFromDesktop();
    editor = nullptr;
    processor = nullptr;
}

void HostWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffd8c96a));
}

void HostWindow::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (policy == Policy::keepLarger)
    {
        // Such a host answers later, from its own window's resize.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<HostWindow> (this)] {
            // The window may have been destroyed before the posted message runs; the SafePointer
            // is null then.
            if (safe != nullptr)
                safe->keepLargerWindow();
        });
        return;
    }
    // Also on a new host scale, which reports neither a move nor a resize.
    if (policy != Policy::refuse)
        followEditor();
}

void HostWindow::keepLargerWindow()
{
    const auto shown = editor->getBoundsInParent();
    // Each axis keeps its larger value. If a 1128 x 720 window gets a request for 752 x 480, it
    // stays as it is and the wrapper is set back to 1128 x 720. The next round finds both equal,
    // and the exchange ends.
    resizeByHand (juce::jmax (getWidth(), shown.getWidth()), juce::jmax (getHeight(), shown.getHeight()));
}

void HostWindow::resizeByHand (int width, int height)
{
    setSize (width, height);
    // Converting the window's area into the editor's own units undoes a scale the host put on it:
    // with a host scale of 2, a 1504 x 960 window gives the editor 752 x 480.
    editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withPosition (0, 0));
}

void HostWindow::followEditor()
{
    // A host window holds the editor as it appears, after any scale the host set on it.
    const int bar = policy == Policy::standaloneBar ? barHeight : 0;
    // If this moves the editor, the listener calls followEditor() again. That call finds the
    // editor in place, so it does not repeat further.
    editor->setTopLeftPosition (0, bar);
    const auto shown = editor->getBoundsInParent();
    setSize (shown.getWidth(), shown.getHeight() + bar);
}

juce::Point<float> HostWindow::centreOf (juce::Component& c) const
{
    auto* content = editor->getSurface().getContent();
    return content->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
}

juce::Point<float> HostWindow::toPeer (juce::Point<float> inContent) const
{
    auto* content = editor->getSurface().getContent();
    // The conversion passes through the content's scale, any host scale and the bar. At 150% with
    // neither of the other two, (100, 100) becomes (150, 150).
    return getLocalPoint (content, inContent);
}

void HostWindow::mouseEventAt (juce::Point<float> inContent, juce::ModifierKeys mods)
{
    // Events sent in quick succession still carry clearly rising times.
    eventTime += 50;
    getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (inContent), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis() + eventTime);
    pump (5);
}

void HostWindow::moveMouse (juce::Point<float> inContent)
{
    mouseEventAt (inContent, {});
}

void HostWindow::press (juce::Point<float> inContent)
{
    // The mouse first arrives without a button, so the component below it sees an enter before the
    // press.
    mouseEventAt (inContent, {});
    mouseEventAt (inContent, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void HostWindow::dragTo (juce::Point<float> inContent)
{
    mouseEventAt (inContent, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void HostWindow::release (juce::Point<float> inContent)
{
    // The peer tells a release from the button no longer being among the modifiers.
    mouseEventAt (inContent, {});
}

void HostWindow::click (juce::Point<float> inContent)
{
    press (inContent);
    release (inContent);
}

void HostWindow::pressKey (const juce::KeyPress& key)
{
    getPeer()->handleKeyPress (key);
    pump (5);
}
} // namespace rescale_test
