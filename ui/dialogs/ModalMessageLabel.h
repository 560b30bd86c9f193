#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tobrek::ui
{
// The message of a dialog card: centred, wrapped text (a word too long for a
// line is broken inside), vertically centred while it fits, otherwise scrolled
// with a thin scroll bar at the right edge and the mouse wheel. Lines are 14
// units narrower than the label, leaving room for the scroll bar; text is
// never squeezed.
class ModalMessageLabel : public juce::Label, private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // Height the message needs at this label width: its laid-out height,
    // rounded up, + 4.
    int getTextHeightForWidth (int width) const;

    // Changes the font and lays the text out again (Label::setFont does not).
    void setMessageFont (const juce::Font& newFont);

    bool isScrollBarShowing() const noexcept { return scrollBar.isVisible(); }
    const juce::ScrollBar& getScrollBar() const noexcept { return scrollBar; }
    const juce::TextLayout& getLayout() const noexcept { return layout; }
    float getLayoutWidth() const noexcept;

    // Top left of the area the text block is centred in, in the label's
    // coordinates, as painted.
    float getTextLeft() const;
    float getTextTop() const;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double) override;
    juce::TextLayout layoutAtWidth (float lineWidth) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace Tobrek::ui
