/*
 * A horizontal slider whose value box formats and parses its own text and keeps its own font
 * through every rebuild. The constructor installs the two text functions, which read the decimals
 * and suffix that configure sets later. JUCE replaces the value box whenever the look-and-feel or
 * box style changes, so the box is looked up afresh and restyled each time.
 */
#include "ui/editor/DevPageSlider.h"

#include "ui/editor/DevPageValueText.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThemePalette.h"

DevPageSlider::DevPageSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)
{
    setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, textBoxHeight);

    setColour (juce::Slider::trackColourId, ThemePalette::colour (6).withAlpha ((juce::uint8) 0xC7));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x40000000));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x59000000));

    textFromValueFunction = [this] (double v) { return DevPageValueText::format (v, decimals, suffix); };
    valueFromTextFunction = [this] (const juce::String& text) {
        // Unreadable text keeps the value; the range clamps the rest.
        return DevPageValueText::parse (text, suffix).value_or (getValue());
    };

    styleValueBox();
}

void DevPageSlider::configure (double minimum, double maximum, double interval, double value,
                               const juce::String& unitSuffix)
{
    // Set before the range and value, because both can redraw the text through
    // textFromValueFunction, which reads these two fields.
    decimals = DevPageValueText::decimalsForStep (interval);
    suffix = unitSuffix;
    setRange (minimum, maximum, interval);
    setValue (value, juce::dontSendNotification);
    // Reads the value back after clamping and snapping: with a range of 0 to 0.5, a start value of
    // 0.7 makes double-click return to 0.5.
    setDoubleClickReturnValue (true, getValue());
    // setValue leaves the text alone when the value is unchanged, so a new suffix needs this.
    updateText();
}

juce::Label* DevPageSlider::getValueBox() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

juce::Font DevPageSlider::valueFont()
{
    return makeMontserratFont (12.0f);
}

void DevPageSlider::styleValueBox()
{
    if (auto* box = getValueBox())
    {
        box->setFont (valueFont());
        box->setBorderSize ({ 1, 3, 1, 3 });
        // Never squeezed: the box is wide enough for every value (tested).
        box->setMinimumHorizontalScale (1.0f);
    }
}

void DevPageSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged(); // builds a new value box
    styleValueBox();
}

void DevPageSlider::resized()
{
    // The box stays one pixel shorter than the slider, up to textBoxHeight and never below 1.
    const int boxHeight = juce::jlimit (1, textBoxHeight, getHeight() - 1);
    // Changing the style leads back into this method; the comparison ends that recursion.
    if (getTextBoxHeight() != boxHeight)
        setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, boxHeight); // lays out again

    juce::Slider::resized();
}
