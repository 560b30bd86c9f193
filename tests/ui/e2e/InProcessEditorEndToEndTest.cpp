// The editor end to end on an in-process processor: the same stories as the
// hosted VST3 and LV2 suite (tests/hosting/EditorEndToEndTest.cpp), here in
// the UI test program, so the sanitizer build runs them too. On top, the
// editor is closed in the middle of each fade, menu, dialog and call-out it
// can show, while audio plays: afterwards nothing of it may stay on the
// desktop, no result may be delivered, and the timers and deferred calls
// that were under way must not touch what closing freed (the sanitizer's
// part).
#include "ui/e2e/support/EditorSession.h"
#include "ui/e2e/support/EditorStories.h"
#include "ui/e2e/support/PluginFiles.h"
#include "ui/e2e/support/StoryLayout.h"
#include "engine/BrashivoreAudioProcessor.h"
#include "ui/dialogs/DialogFactory.h"
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace
{
using EditorGeometry::Box;
namespace TopBar = EditorGeometry::TopBar;
namespace Browser = e2e::StoryLayout::Browser;

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID == id)
            return p;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> readState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return root != nullptr && root->getTagName().equalsIgnoreCase ("BrashivoreState") ? std::move (root) : nullptr;
}

std::unique_ptr<e2e::EditorSession> makeSession (BrashivoreAudioProcessor& processor, juce::Point<int> topLeft)
{
    return std::make_unique<e2e::EditorSession> (
        e2e::PluginAccess { processor, [&processor] (const juce::String& id) { return findParameter (processor, id); },
                            [&processor] { return readState (processor); }, true },
        topLeft);
}

class InProcessEditorEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<BrashivoreAudioProcessor>();
        session = makeSession (*processor, { 40, 40 });
        if (! session->hasDesktop())
            GTEST_SKIP() << "no X server with XTest";
    }

    void TearDown() override
    {
        session.reset();
        processor.reset();
        e2e::userPresetFolder().deleteRecursively();
        e2e::sizeSettingsFile().deleteFile();
    }

    // The plug-in's own editor inside the scaling wrapper the host holds.
    BrashivoreAudioProcessorEditor* editor() const
    {
        auto* outer = session->getWindow().getEditor();
        if (outer == nullptr)
            return nullptr;
        if (auto* own = dynamic_cast<BrashivoreAudioProcessorEditor*> (outer))
            return own;
        return findChild (*outer);
    }

    static BrashivoreAudioProcessorEditor* findChild (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* own = dynamic_cast<BrashivoreAudioProcessorEditor*> (child))
                return own;
            if (auto* deeper = findChild (*child))
                return deeper;
        }
        return nullptr;
    }

    std::unique_ptr<BrashivoreAudioProcessor> processor;
    std::unique_ptr<e2e::EditorSession> session;
};

TEST_F (InProcessEditorEndToEnd, TurningTheDriveKnob)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::turnTheDriveKnob (*session);
}

TEST_F (InProcessEditorEndToEnd, TypingAValueIntoAKnob)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::typeAValueIntoAKnob (*session);
}

TEST_F (InProcessEditorEndToEnd, TypedValueArrivesAsOneGesture)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::typeAValueAsOneGesture (*session);
}

TEST_F (InProcessEditorEndToEnd, TypingValuesAfterATap)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::typeValuesAfterATap (*session);
}

TEST_F (InProcessEditorEndToEnd, MovingTheKeyboardAwayFromAnEntry)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::moveTheKeyboardAwayFromAnEntry (*session);
}

TEST_F (InProcessEditorEndToEnd, ComingBackToTheWindowAfterAnEntryEnded)
{
    ASSERT_TRUE (session->openEditor());
    // As the Standalone's window (a top-level window) does, the window takes
    // the keyboard itself when what had it last is gone.
    session->getWindow().getWindow().setWantsKeyboardFocus (true);
    e2e::Stories::comeBackToTheWindowAfterAnEntryEnded (*session);
}

TEST_F (InProcessEditorEndToEnd, PressingAShortcutRightAfterAnEntryOrADialog)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::pressAShortcutRightAfterAnEntryOrADialog (*session);
}

TEST_F (InProcessEditorEndToEnd, PressingElsewhereDuringAnEntry)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::pressElsewhereDuringAnEntry (*session);
}

// A host or the window system can leave the editor's window with the keyboard
// and nothing inside it focused (an entry that closed while the window's focus
// was settling): the shortcut keys still act.
TEST_F (InProcessEditorEndToEnd, ShortcutsActWhileNothingInTheWindowHasTheKeyboard)
{
    ASSERT_TRUE (session->openEditor());
    ASSERT_TRUE (e2e::Stories::waitForDefaultPreset (*session));
    session->click (e2e::StoryLayout::inertSpot);
    juce::Component::unfocusAllComponents();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    const auto wasA = session->stateAttribute ("isStateA");
    session->key ("a");
    EXPECT_TRUE (session->waitUntil ([&] { return session->stateAttribute ("isStateA") != wasA; }, 1000))
        << "A did not switch the slot";
}

TEST_F (InProcessEditorEndToEnd, DoubleClickingTheClipModeSlider)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::doubleClickTheClipModeSlider (*session);
}

TEST_F (InProcessEditorEndToEnd, ChoosingAnInterfaceSize)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::chooseAnInterfaceSize (*session, 150);
}

TEST_F (InProcessEditorEndToEnd, OpensAndClosesWhileAudioPlays)
{
    // Fewer rounds than the hosted suite: this one also runs under the sanitizers.
    e2e::Stories::openAndCloseWhileAudioPlays (*session, 12);
}

TEST_F (InProcessEditorEndToEnd, SwitchingSlotsAAndB)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::switchSlotsAAndB (*session);
}

TEST_F (InProcessEditorEndToEnd, LoadingAPresetFromTheBrowser)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::loadAPresetFromTheBrowser (*session);
}

TEST_F (InProcessEditorEndToEnd, SavingFindingAndDeletingAUserPreset)
{
    ASSERT_TRUE (session->openEditor());
    e2e::Stories::saveFindAndDeleteAUserPreset (*session, "E2E In Process");
}

TEST_F (InProcessEditorEndToEnd, CopyingASlotIntoAnotherInstance)
{
    BrashivoreAudioProcessor second;
    auto other = makeSession (second, { 40 + EditorGeometry::width + 40, 40 });
    ASSERT_TRUE (session->openEditor());
    ASSERT_TRUE (other->openEditor());
    e2e::Stories::copyASlotIntoAnotherInstance (*session, *other);
}

//==============================================================================
// Closing the editor in the middle of something. Each case starts it with real
// input (or, for a dialog, the way the editor's own flows open one) and says
// whether it is under way; the editor is then closed at once.
struct Interruption
{
    const char* name;
    // Empty when started; otherwise what did not happen.
    std::function<juce::String (e2e::EditorSession&, BrashivoreAudioProcessorEditor&, bool& resultDelivered)> start;
};

class ClosingInTheMiddle : public InProcessEditorEndToEnd, public ::testing::WithParamInterface<Interruption>
{
};

bool showsSoon (const std::function<bool()>& shown) { return e2e::EditorSession::waitUntil (shown, 1000); }

const Interruption interruptions[] = {
    { "KnobValueFading",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          s.drag (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY(), 0, -40, 4);
          return juce::String();
      } },
    { "ValueBeingTyped",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          s.doubleClick (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY());
          s.typeText ("4");
          return juce::String();
      } },
    { "AdvancedPanelFadingIn",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor& e, bool&) {
          s.click (TopBar::advancedToggle);
          return showsSoon ([&e] { return e.advancedPanel.isVisible(); }) ? juce::String() : "the + button did not open its panel";
      } },
    { "SizeMenuFadingIn",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          s.click (e2e::StoryLayout::SizeMenu::button);
          return juce::String();
      } },
    { "InfoPanelFadingIn",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor& e, bool&) {
          s.click (EditorGeometry::infoPanelToggle);
          return showsSoon ([&e] { return e.infoPanel.isVisible(); }) ? juce::String() : "the logo did not open the info panel";
      } },
    { "DialogOpen",
      [] (e2e::EditorSession&, BrashivoreAudioProcessorEditor& e, bool& delivered) {
          TobDialog::Factory::showConfirm (&e, "Delete Preset", "Delete this preset?", "DELETE", "CANCEL",
                                           [&delivered] (int) { delivered = true; });
          return showsSoon ([&e] { return e.getModalCount() > 0; }) ? juce::String() : "the dialog did not open";
      } },
    { "DialogClosing",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor& e, bool& delivered) {
          TobDialog::Factory::showConfirm (&e, "Delete Preset", "Delete this preset?", "DELETE", "CANCEL",
                                           [&delivered] (int) { delivered = true; });
          if (! showsSoon ([&e] { return e.getModalCount() > 0; }))
              return juce::String ("the dialog did not open");
          s.waitUntilStill();
          s.key ("Escape");
          if (! delivered)
              return juce::String ("Escape gave no result");
          delivered = false; // from here on a second delivery would be a fault
          return juce::String();
      } },
    { "PresetLoadFlash",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          const auto before = s.stateAttribute ("presetAPath");
          s.key ("Right", e2e::RealInput::shift);
          return showsSoon ([&] { return s.stateAttribute ("presetAPath") != before; }) ? juce::String()
                                                                                        : "Shift+Right did not load the next preset";
      } },
    { "PresetBrowserOpen",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          const auto before = s.grab (Browser::row (0));
          s.click (TopBar::presetDisplay);
          return showsSoon ([&] { return e2e::changedFraction (before, s.grab (Browser::row (0))) > 0.1; })
                     ? juce::String()
                     : "the preset bar did not open the browser";
      } },
    { "SlotMenuOpen",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          const auto before = s.grabEditor();
          s.click (TopBar::slotA, 3);
          return showsSoon ([&] {
                     return e2e::Stories::changedAreaBelowTopBar (s.map(), before, s.grabEditor()).getHeight()
                            >= e2e::StoryLayout::SlotMenu::height / 2;
                 })
                     ? juce::String()
                     : "a right-click on A did not open the slot menu";
      } },
    { "PresetBrowserClosing",
      [] (e2e::EditorSession& s, BrashivoreAudioProcessorEditor&, bool&) {
          const auto before = s.grab (Browser::row (0));
          s.click (TopBar::presetDisplay);
          if (! showsSoon ([&] { return e2e::changedFraction (before, s.grab (Browser::row (0))) > 0.1; }))
              return juce::String ("the preset bar did not open the browser");
          s.waitUntilStill();
          s.click (e2e::StoryLayout::inertSpot); // a click outside closes it
          return juce::String();
      } },
};

TEST_P (ClosingInTheMiddle, LeavesNothingBehind)
{
    session->audio().setLevel (0.5f);
    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    ASSERT_TRUE (session->openEditor());
    auto* own = editor();
    ASSERT_NE (own, nullptr);

    bool delivered = false;
    const auto notStarted = GetParam().start (*session, *own, delivered);
    ASSERT_TRUE (notStarted.isEmpty()) << notStarted;

    session->closeEditor();
    const auto played = session->audio().getBlocksPlayed();
    // Longer than any fade, hold or deferred call the editor starts.
    e2e::EditorSession::pump (800);

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopBefore) << "a window of the editor stayed open";
    EXPECT_FALSE (delivered) << "a dialog result arrived after the editor closed";
    EXPECT_GT (session->audio().getBlocksPlayed(), played + 10) << "the audio stopped";
    EXPECT_TRUE (session->audio().allOutputFinite());

    // The instance is still whole: a new editor opens and shows.
    ASSERT_TRUE (session->openEditor());
    session->closeEditor();
}

INSTANTIATE_TEST_SUITE_P (Cases, ClosingInTheMiddle, ::testing::ValuesIn (interruptions),
                          [] (const ::testing::TestParamInfo<Interruption>& p) { return std::string (p.param.name); });
} // namespace
