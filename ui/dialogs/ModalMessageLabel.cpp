/*
 * Lays out the label's text itself and paints that cached layout instead of using the label's own
 * drawing. A change of size, font, text or colour goes through resized(), which rebuilds the
 * layout and then fits the scroll bar's range to it. The wheel only moves the scroll bar; its
 * notification triggers a repaint, and paint() reads the text offset from the bar's position.
 */
#include "ui/dialogs/ModalMessageLabel.h"

#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/MessageTextWrap.h"

namespace Tobrek::ui
{
namespace Layout = TobDialog::Layout;

namespace
{
// A label 100 wide gives lines of 86. The minimum of 1 matters because breakOverlongWords leaves
// the text unbroken at a width of 0.
float lineWidthFor (int width) { return (float) juce::jmax (width - Layout::messageGutter, 1); }
} // namespace

ModalMessageLabel::ModalMessageLabel()
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    // Added without being shown; resized() decides whether the bar is visible.
    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    scrollBar.setSingleStepSize (Layout::scrollSingleStep);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::layoutAtWidth (float lineWidth) const
{
    // The same font measures the word pieces and draws them, so a piece that fits here also fits
    // in the layout.
    const auto messageFont = getFont();
    const auto text = breakOverlongWords (getText(), lineWidth, [&messageFont] (const juce::String& s) {
        return messageFont.getStringWidthFloat (s);
    });

    juce::AttributedString message;
    message.append (text, messageFont, findColour (juce::Label::textColourId));
    message.setJustification (juce::Justification::centred);
    message.setWordWrap (juce::AttributedString::byChar);
    message.setReadingDirection (juce::AttributedString::natural);
    message.setLineSpacing (0.0f);

    juce::TextLayout result;
    result.createLayout (message, lineWidth);
    return result;
}

int ModalMessageLabel::getTextHeightForWidth (int width) const
{
    // Rounding up keeps a label of exactly this height free of a scroll bar: a layout 37.2 high
    // gives 38 + 4 = 42, while resized() needs only 41.2.
    return (int) std::ceil (layoutAtWidth (lineWidthFor (width)).getHeight()) + Layout::messagePadding;
}

void ModalMessageLabel::setMessageFont (const juce::Font& newFont)
{
    setFont (newFont);
    resized();
    repaint();
}

float ModalMessageLabel::getLayoutWidth() const noexcept { return lineWidthFor (getWidth()); }

float ModalMessageLabel::getTextLeft() const
{
    // In a label 100 wide the lines take 86, so the text area starts at 7. With the scroll bar
    // showing, it starts at 0 and the whole gutter is on the right.
    return scrollBar.isVisible() ? 0.0f : (float) (getWidth() - (int) lineWidthFor (getWidth())) / 2.0f;
}

float ModalMessageLabel::getTextTop() const
{
    if (scrollBar.isVisible())
        return (float) -scrollBar.getCurrentRangeStart();
    return juce::jmax (((float) getHeight() - layout.getHeight()) / 2.0f, 0.0f);
}

void ModalMessageLabel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Nothing to lay out before the label has a size (colours and text arrive first).
    layout = w > 0 ? layoutAtWidth (lineWidthFor (w)) : juce::TextLayout();

    const double needed = (double) layout.getHeight() + Layout::messagePadding;
    scrollBar.setBounds (w - Layout::scrollBarWidth, 0, Layout::scrollBarWidth, h);
    // The limits never get smaller than the label's height. If 180 is needed in a height of 100,
    // the range runs from 0 to 180 and the start can reach 80.
    scrollBar.setRangeLimits (0.0, juce::jmax (needed, (double) h), juce::dontSendNotification);
    // Keeps the reader's place across a relayout; the scroll bar pulls the start back when it lies
    // beyond the new limits.
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) h, juce::dontSendNotification);
    // The scroll bar hides itself while its range fits (auto-hide).
    scrollBar.setVisible (needed > (double) h);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (scrollBar.isVisible())
    {
        g.reduceClipRegion (0, 0, juce::jmax (w - Layout::messageGutter, 0), h);
        layout.draw (g, { 0.0f, getTextTop(), lineWidthFor (w), layout.getHeight() });
        return;
    }

    // Without a scroll bar the gutter is split between both sides, so the text
    // stands centred on the card like the buttons below it.
    layout.draw (g, { getTextLeft(), getTextTop(), lineWidthFor (w), layout.getHeight() });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Never passed on: the editor behind the dialog must not scroll or turn knobs.
    if (! scrollBar.isVisible())
        return;

    const double step = wheel.isSmooth ? Layout::wheelStepSmooth : Layout::wheelStepNotched;
    const double maxStart = juce::jmax (0.0, scrollBar.getMaximumRangeLimit() - scrollBar.getCurrentRangeSize());
    const double current = scrollBar.getCurrentRangeStart();
    // A positive deltaY moves towards the start of the text, and the clamp stops at both ends.
    const double next = juce::jlimit (scrollBar.getMinimumRangeLimit(), maxStart, current - wheel.deltaY * step);

    if (next != current)
        scrollBar.setCurrentRangeStart (next, juce::sendNotificationAsync);
}

// The text colour is stored in the layout when it is built, so a repaint alone would still show
// the old one.
void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::textWasChanged()
{
    // Must come before resized(), which keeps the current scroll position; new text would
    // otherwise open part-way down.
    scrollBar.setCurrentRangeStart (0.0, juce::sendNotificationAsync);
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double) { repaint(); }
} // namespace Tobrek::ui
