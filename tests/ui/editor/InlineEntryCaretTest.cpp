// A value typed into a knob or fader stays readable while the caret moves
// through it: at every position and interface size the caret stands in the gap
// between two characters, never on one, and reads as a caret, never as a
// character; a value longer than its field stays inside it and scrolls with
// the caret, which stays in view.
// Checked on the editor's own typed entries (the capsule over the in and out
// captions, the field over the knobs), with their fonts and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/KitTestHelpers.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/ThemePalette.h"
#include "ui/rescale/Editor.h"

using namespace editor_test;

namespace
{
// The entries draw on a transparent ground: a pixel at least half covered is ink.
bool isInk (juce::Colour c) { return c.getAlpha() >= 128; }

// The tip of a stroke may touch the caret (one pixel at 100 %, a two-by-two
// block at 200 %); the side of a character, many pixels high, may not.
int touchAllowed (float scale) { return juce::roundToInt (2.0f * scale * scale); }

juce::TextEditor* openEntry (InteractiveSlider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDoubleClick (kit_test::mouseEvent (slider, centre, {}, centre, 2));
    if (auto* capsule = slider.getInlineCapsule())
        return &capsule->getTextField();
    if (auto* label = slider.getInlineLabel())
        return label->getCurrentTextEditor();
    return nullptr;
}

// The editor as the host gets it (the wrapper that scales it), at a stored interface size.
struct EditorAtSize
{
    EditorAtSize (testing_support::ProcessorHarness& harness, const ScopedStoredSize& storedSize, int percent)
    {
        if (! storedSize.settings.writePercent (percent))
            return;
        host.reset (harness.proc().createEditor());
        if (auto* wrapper = dynamic_cast<tobRescale::Editor*> (host.get()))
            editor = dynamic_cast<BrashivoreAudioProcessorEditor*> (wrapper->getWrappedEditor());
    }

    std::unique_ptr<juce::AudioProcessorEditor> host;
    BrashivoreAudioProcessorEditor* editor = nullptr;
};

// Runs `body` on the editor as the host gets it at each stored interface size.
void forEachSize (std::initializer_list<int> percents,
                  const std::function<void (juce::Component& host, BrashivoreAudioProcessorEditor& editor)>& body)
{
    const ScopedStoredSize storedSize;
    testing_support::ProcessorHarness harness;
    for (const int percent : percents)
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        EditorAtSize sized (harness, storedSize, percent);
        ASSERT_NE (sized.editor, nullptr);
        body (*sized.host, *sized.editor);
    }
}

// The part of a field its text and caret are drawn in (inside its border), in `top`'s coordinates.
juce::Rectangle<int> textAreaIn (juce::Component& top, juce::TextEditor& field)
{
    return top.getLocalArea (&field, field.getBorder().subtractedFrom (field.getLocalBounds()));
}

TEST (InlineEntryCaret, TheCaretStandsBetweenTheTypedCharactersAtEveryPositionAndSize)
{
    EditorRig rig;
    auto& e = *rig.editor;
    struct Case
    {
        const char* what;
        InteractiveSlider& slider;
        const char* typed;
    };
    const Case cases[] = {
        { "in fader (capsule)", e.inputKnob, "-12.5" },
        { "out fader (capsule)", e.outputKnob, "-0.75" },
        { "ceiling knob", e.ceilingKnob, "-12.5" },
        { "drive knob", e.driveKnob, "41.5" },
        { "mid knob", e.midKnob, "-3.25" },
        { "high-pass knob", e.hpfKnob, "120.5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* field = openEntry (c.slider);
        ASSERT_NE (field, nullptr);
        field->insertTextAtCaret (c.typed);
        ASSERT_EQ (field->getText(), c.typed);
        if (c.slider.getInlineCapsule() != nullptr)
            pump (30); // the capsule grows to the text, which then stays where it is

        for (const float scale : { 1.0f, 2.0f })
        {
            // Headless, the field has no keyboard focus and draws no caret: the text alone.
            const auto text = field->createComponentSnapshot (field->getLocalBounds(), true, scale);
            ASSERT_GT (kit_test::countPixels (text, isInk), 0);
            for (int position = 0; position <= field->getTotalNumChars(); ++position)
            {
                field->setCaretPosition (position);
                const int covered = kit_test::inkUnderCaret (*field, text, scale, isInk);
                ASSERT_GE (covered, 0) << "no caret";
                EXPECT_LE (covered, touchAllowed (scale)) << "caret at " << position << " at " << scale * 100 << " %";
            }
        }
        c.slider.dismissInlineEditor();
    }
}

// At either end of the typed text there is room: the caret keeps a clear pixel
// of the screen between itself and the first or last character ("abc|" must
// not read "abo"). Seen in the window the host gets, at every interface size,
// also where the text is longer than the field and scrolls.
TEST (InlineEntryCaret, AtEitherEndOfTheTextTheCaretKeepsAClearPixelFromTheInk)
{
    forEachSize ({ 75, 100, 150, 200 }, [&] (juce::Component& host, BrashivoreAudioProcessorEditor& editor) {
        struct Case
        {
            const char* what;
            InteractiveSlider& slider;
            const char* typed;
        };
        const Case cases[] = {
            { "drive knob", editor.driveKnob, "abc" },
            { "in fader (capsule)", editor.inputKnob, "-12,5" },
            { "mid knob", editor.midKnob, "-3.25" },
            { "out fader (capsule)", editor.outputKnob, "0.75" },
            { "out fader, longer than the field", editor.outputKnob, "-10.123456789" },
            { "mid knob, longer than the field", editor.midKnob, "-10.12345678901234" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            auto* field = openEntry (c.slider);
            ASSERT_NE (field, nullptr);
            if (auto* capsule = c.slider.getInlineCapsule()) // faded in
            {
                ASSERT_TRUE (pumpUntil ([&] { return capsule->getAlpha() >= 1.0f; }, 1000));
            }

            field->insertTextAtCaret (c.typed);
            if (c.slider.getInlineCapsule() != nullptr)
                pump (30); // the capsule grows to the text
            const auto area = host.getLocalArea (field, field->getLocalBounds());

            for (const bool atEnd : { false, true })
            {
                // Pictures taken where the caret has scrolled the text to.
                field->setCaretPosition (atEnd ? field->getTotalNumChars() : 0);
                const auto colour = field->findColour (juce::TextEditor::textColourId);
                const auto withText = host.createComponentSnapshot (area);
                field->applyColourToAllText (juce::Colours::transparentBlack, false);
                const auto withoutText = host.createComponentSnapshot (area);
                field->applyColourToAllText (colour, false);

                const int clear = kit_test::clearColumnsBesideCaret (host, area, withText, withoutText, *field, atEnd);
                ASSERT_NE (clear, kit_test::noInkBesideCaret) << "no text beside the caret";
                EXPECT_GE (clear, 1) << "caret at the " << (atEnd ? "end" : "start") << " of " << c.typed;
            }
            c.slider.dismissInlineEditor();
        }
        });
}

// Relative luminance of a colour (sRGB), for the contrast between two colours.
double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

double contrast (double a, double b) { return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05); }

// A line in a saturated colour shows at this contrast of luminance with its
// ground (pink on the white ceiling knob has 2.7:1); a caret in a shade of
// the ground does not.
constexpr double minimumContrast = 2.5;

bool isPaletteColour (juce::Colour c)
{
    for (int i = 0; i < (int) ThemePalette::argb.size(); ++i)
        if (std::abs (c.getRed() - ThemePalette::colour (i).getRed()) <= 2
            && std::abs (c.getGreen() - ThemePalette::colour (i).getGreen()) <= 2
            && std::abs (c.getBlue() - ThemePalette::colour (i).getBlue()) <= 2)
            return true;
    return false;
}

// A caret that reads as a character is worse than none: in every entry, at
// every position of every value, at every interface size, the caret is one
// solid line the full height of the text (never a stub, a dot or a tick:
// "4.5" must not read "4!5", "789012345" not "789012.345"), in a colour of
// the palette that the text does not use and that shows on the ground the
// value is typed on, and no pixel a character inks is painted over ("-0.5"
// keeps its point). Small knobs, big knobs and the fader captions alike.
TEST (InlineEntryCaret, TheCaretIsAFullHeightLineApartFromTheTextAndCoversNoCharacter)
{
    forEachSize ({ 75, 100, 150, 200 }, [&] (juce::Component& host, BrashivoreAudioProcessorEditor& e) {

        const std::pair<const char*, InteractiveSlider*> entries[] = {
            { "mid", &e.midKnob },       { "side", &e.sideKnob },       { "high-pass", &e.hpfKnob },
            { "low-pass", &e.lpfKnob },  { "drive", &e.driveKnob },     { "ceiling", &e.ceilingKnob },
            { "in fader", &e.inputKnob }, { "out fader", &e.outputKnob },
        };
        for (const auto& [name, slider] : entries)
            for (const char* typed : { "4.5", "-0.5", "1.1", "11.1", "10", "789012345", "-12.3456789" })
            {
                SCOPED_TRACE (juce::String (name) + ", " + typed);
                auto* field = openEntry (*slider);
                ASSERT_NE (field, nullptr);
                if (auto* capsule = slider->getInlineCapsule()) // faded in
                {
                    ASSERT_TRUE (pumpUntil ([&] { return capsule->getAlpha() >= 1.0f; }, 1000));
                }
                auto* caret = kit_test::findCaret (*field);
                ASSERT_NE (caret, nullptr);

                // The ground the value is typed on: the middle of the empty entry.
                caret->setVisible (false);
                const auto empty = host.getLocalArea (field, field->getLocalBounds());
                const auto ground = luminance (host.createComponentSnapshot (empty).getPixelAt (
                    empty.getWidth() / 2, empty.getHeight() / 2));

                field->insertTextAtCaret (typed);
                if (field->onTextChange != nullptr) // sent as a message, which would end a knob's entry here
                    field->onTextChange();
                if (slider->getInlineCapsule() != nullptr)
                    pump (30); // the capsule grows to the text
                const auto area = host.getLocalArea (field, field->getLocalBounds());
                const auto textColour = field->findColour (juce::TextEditor::textColourId);

                for (int position = 0; position <= field->getTotalNumChars(); ++position)
                {
                    SCOPED_TRACE ("caret at " + juce::String (position));
                    field->setCaretPosition (position);
                    const auto ink = kit_test::textInkIn (host, area, *field);
                    const auto drawn = kit_test::caretPaintIn (host, area, *field);
                    ASSERT_TRUE (drawn.isValid());
                    const auto inkBounds = kit_test::paintedBounds (ink);
                    const auto line = kit_test::paintedBounds (drawn);
                    ASSERT_FALSE (inkBounds.isEmpty());
                    ASSERT_FALSE (line.isEmpty()) << "no caret";

                    EXPECT_EQ (kit_test::countPixels (drawn, [] (juce::Colour c) { return c.getAlpha() > 0; }),
                               line.getWidth() * line.getHeight())
                        << "not one solid line: " << line.toString();
                    EXPECT_TRUE (line.getVerticalRange().contains (inkBounds.getVerticalRange()))
                        << "the caret spans rows " << line.getY() << " to " << line.getBottom() << ", the text "
                        << inkBounds.getY() << " to " << inkBounds.getBottom();
                    EXPECT_EQ (kit_test::overlap (ink, drawn), 0) << "ink painted over by the caret";

                    // In its own colour.
                    caret->setVisible (true);
                    const auto colour = host.createComponentSnapshot (area).getPixelAt (line.getCentreX(), line.getCentreY());
                    EXPECT_TRUE (isPaletteColour (colour)) << colour.toDisplayString (false);
                    EXPECT_GT (std::abs (colour.getRed() - textColour.getRed())
                                   + std::abs (colour.getGreen() - textColour.getGreen())
                                   + std::abs (colour.getBlue() - textColour.getBlue()),
                               96)
                        << "the caret is drawn in the text's colour";
                    EXPECT_GE (contrast (luminance (colour), ground), minimumContrast)
                        << "the caret hardly shows on its ground";
                }
                slider->dismissInlineEditor();
            }
    });
}

// The letters of an open entry are spaced for the caret only as far as a
// value that shows whole without the spacing still does: the widest ordinary
// value of each control, typed in, shows from its first character to its last
// at every interface size ("-24.0dB" never reads "24.0dB").
TEST (InlineEntryCaret, AnOrdinaryValueTypedInShowsWholeAtEverySize)
{
    forEachSize ({ 75, 100, 150, 200 }, [&] (juce::Component&, BrashivoreAudioProcessorEditor& e) {
        const std::pair<InteractiveSlider*, const char*> entries[] = {
            { &e.midKnob, "-60.0dB" },     { &e.sideKnob, "-60.0dB" },  { &e.hpfKnob, "500" },
            { &e.lpfKnob, "19.9k" },       { &e.driveKnob, "100%" },    { &e.ceilingKnob, "-48.0dB" },
            { &e.inputKnob, "-24.0dB" },   { &e.outputKnob, "-24.0dB" },
        };
        for (const auto& [slider, typed] : entries)
        {
            SCOPED_TRACE (typed);
            auto* field = openEntry (*slider);
            ASSERT_NE (field, nullptr);
            field->insertTextAtCaret (typed);
            // The field reports the change as a message; a knob's entry, which
            // has no keyboard focus here, would end on the way.
            if (field->onTextChange != nullptr)
                field->onTextChange();
            if (slider->getInlineCapsule() != nullptr)
                pump (30);

            const auto inView = field->getBorder().subtractedFrom (field->getLocalBounds()).getHorizontalRange();
            const int n = field->getTotalNumChars();
            EXPECT_TRUE (inView.contains (field->getTextBounds ({ 0, 1 }).getBounds().getHorizontalRange()))
                << "the first character out of view";
            EXPECT_TRUE (inView.contains (field->getTextBounds ({ n - 1, n }).getBounds().getHorizontalRange()))
                << "the last character out of view";
            slider->dismissInlineEditor();
        }
    });
}

// A knob's entry holding more than it can show scrolls: at either end (Home,
// End) that end of the text is in view and the caret shows inside the field.
TEST (InlineEntryCaret, HomeAndEndInAScrolledKnobEntryShowThatEndWithTheCaretInsideTheField)
{
    forEachSize ({ 100, 200 }, [&] (juce::Component& host, BrashivoreAudioProcessorEditor& e) {

        for (auto* knob : { &e.midKnob, &e.hpfKnob })
        {
            auto* field = openEntry (*knob);
            ASSERT_NE (field, nullptr);
            const juce::String typed ("123456789012345678901234567890");
            field->insertTextAtCaret (typed);
            const auto area = host.getLocalArea (field, field->getLocalBounds());
            const auto inside = textAreaIn (host, *field) - area.getPosition();
            const auto inView = field->getBorder().subtractedFrom (field->getLocalBounds());

            for (const auto key : { juce::KeyPress::homeKey, juce::KeyPress::endKey })
            {
                const bool home = key == juce::KeyPress::homeKey;
                SCOPED_TRACE (home ? "Home" : "End");
                field->keyPressed (juce::KeyPress (key));
                ASSERT_EQ (field->getCaretPosition(), home ? 0 : typed.length());
                const auto end = field->getTextBounds (home ? juce::Range<int> (0, 1)
                                                            : juce::Range<int> (typed.length() - 1, typed.length()));
                EXPECT_TRUE (inView.getHorizontalRange().contains (end.getBounds().getHorizontalRange()))
                    << "that end of the text out of view";

                const auto caret = kit_test::caretPaintIn (host, area, *field);
                ASSERT_TRUE (caret.isValid());
                const auto painted = kit_test::paintedBounds (caret);
                EXPECT_FALSE (painted.isEmpty()) << "no caret shows";
                EXPECT_TRUE (inside.contains (painted)) << "caret outside the field";
            }
            knob->dismissInlineEditor();
        }
        });
}

// A typed value longer than the fader's caption plate stays on the plate: the
// entry may grow for an ordinary value but never past the plate; what does not
// fit scrolls with the caret (Home, End) and the caret stays on the plate. No
// pixel outside the plate changes while the value is typed and scrolled.
TEST (InlineEntryCaret, ALongValueInAFaderEntryStaysOnTheCaptionPlateAndScrollsWithTheCaret)
{
    const auto isPlate = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 170 && c.getBlue() > 150; };
    forEachSize ({ 100, 200 }, [&] (juce::Component& host, BrashivoreAudioProcessorEditor& e) {

        struct Fader
        {
            InteractiveSlider& slider;
            juce::Label& caption;
        };
        for (const auto& f : { Fader { e.inputKnob, e.inLabel }, Fader { e.outputKnob, e.outLabel } })
            for (const juce::String typed : { "-12.3456789", "123456789012345678901234567890" })
            {
                SCOPED_TRACE (f.caption.getText() + ": " + typed);
                // The caption, the meter and the clip-mode slider beside it.
                const auto region = host.getLocalArea (&e, f.caption.getBounds().expanded (90, 12));
                const auto before = host.createComponentSnapshot (region);
                const auto captionInRegion = host.getLocalArea (&e, f.caption.getBounds()) - region.getPosition();
                juce::Rectangle<int> plate;
                for (int y = captionInRegion.getY(); y < captionInRegion.getBottom(); ++y)
                    for (int x = captionInRegion.getX(); x < captionInRegion.getRight(); ++x)
                        if (isPlate (before.getPixelAt (x, y)))
                            plate = plate.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : plate.getUnion ({ x, y, 1, 1 });
                ASSERT_GT (plate.getWidth(), captionInRegion.getWidth() * 3 / 4);

                auto* field = openEntry (f.slider);
                ASSERT_NE (field, nullptr);
                auto* capsule = f.slider.getInlineCapsule();
                ASSERT_NE (capsule, nullptr);
                ASSERT_TRUE (pumpUntil ([&] { return capsule->getAlpha() >= 1.0f; }, 1000));
                field->insertTextAtCaret (typed);
                pump (30); // the capsule fits itself to the text

                for (const auto key : { juce::KeyPress::homeKey, juce::KeyPress::endKey })
                {
                    const bool home = key == juce::KeyPress::homeKey;
                    SCOPED_TRACE (home ? "Home" : "End");
                    field->keyPressed (juce::KeyPress (key));
                    const auto end = field->getTextBounds (home ? juce::Range<int> (0, 1)
                                                                : juce::Range<int> (typed.length() - 1, typed.length()));
                    const auto inView = field->getBorder().subtractedFrom (field->getLocalBounds());
                    EXPECT_TRUE (inView.getHorizontalRange().contains (end.getBounds().getHorizontalRange()))
                        << "that end of the text out of view";

                    const auto changed = kit_test::paintedBounds (
                        kit_test::differenceMask (before, host.createComponentSnapshot (region), 8));
                    EXPECT_TRUE (plate.contains (changed)) << "drawn at " << changed.toString() << ", the plate is "
                                                           << plate.toString();
                    const auto caret = kit_test::paintedBounds (kit_test::caretPaintIn (host, region, *field));
                    EXPECT_FALSE (caret.isEmpty()) << "no caret shows";
                    EXPECT_TRUE (plate.contains (caret)) << "caret at " << caret.toString();
                }
                f.slider.dismissInlineEditor();
                pump (30);
            }
        });
}
} // namespace
