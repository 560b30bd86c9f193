// The plug-in as users meet it, loaded from the built VST3 and LV2 through
// JUCE's hosting: audio plays on its own thread, the editor opens in a host
// window on the X server and is driven with real mouse and key events at the
// places its layout gives. What is checked is what a host can see: parameter
// values and gestures, the saved state, the preset files, the screen.
#include "HostedPlugin.h"
#include "HostedPluginState.h"
#include "HostingHelpers.h"
#include "StateNoticeLog.h"
#include "ui/e2e/support/EditorSession.h"
#include "ui/e2e/support/EditorStories.h"
#include "ui/e2e/support/GestureLog.h"
#include "ui/e2e/support/PluginFiles.h"
#include "ui/e2e/support/StoryLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using Format = HostedPlugin::Format;
using namespace HostingHelpers;

class EditorEndToEnd : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = load();
        ASSERT_NE (plugin->get(), nullptr) << plugin->getError();
        session = makeSession (*plugin, { 40, 40 });
        if (! session->hasDesktop())
            GTEST_SKIP() << "no X server with XTest";
    }

    void TearDown() override
    {
        session.reset();
        plugin.reset();
        // What a failed story may leave behind must not change the next one.
        e2e::userPresetFolder().deleteRecursively();
        e2e::sizeSettingsFile().deleteFile();
    }

    std::unique_ptr<HostedPlugin> load() const
    {
        return std::make_unique<HostedPlugin> (GetParam(), e2e::EditorSession::sampleRate, e2e::EditorSession::blockSize);
    }

    static std::unique_ptr<e2e::EditorSession> makeSession (HostedPlugin& hosted, juce::Point<int> topLeft)
    {
        auto* instance = hosted.get();
        const auto format = hosted.getFormat();
        return std::make_unique<e2e::EditorSession> (
            e2e::PluginAccess { *instance, [&hosted] (const juce::String& id) { return hosted.findParameterById (id); },
                                [instance, format] { return readHostedPluginState (*instance, format); },
                                format != Format::lv2 },
            topLeft);
    }

    bool open() { return session->openEditor(); }

    // Opens the editor and waits for the default preset; "Drive" as the host sees
    // it, or null when any of that failed.
    juce::AudioProcessorParameter* openOnTheDefaultPreset()
    {
        if (! open() || ! e2e::Stories::waitForDefaultPreset (*session))
            return nullptr;
        return plugin->findParameterById ("Drive");
    }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<e2e::EditorSession> session;
};

TEST_P (EditorEndToEnd, OpensAndClosesFiftyTimesWhileAudioPlays)
{
    e2e::Stories::openAndCloseWhileAudioPlays (*session, 50);
    RecordProperty ("hostEmbedRepairs", session->getEmbedRepairs());
}

TEST_P (EditorEndToEnd, TurningTheDriveKnob)
{
    ASSERT_TRUE (open());
    e2e::Stories::turnTheDriveKnob (*session);
}

TEST_P (EditorEndToEnd, TypingAValueIntoAKnob)
{
    ASSERT_TRUE (open());
    e2e::Stories::typeAValueIntoAKnob (*session);
}

TEST_P (EditorEndToEnd, TypedValueArrivesAsOneGesture)
{
    if (! session->gesturesReachHost())
        GTEST_SKIP() << "this format does not pass the editor's gestures to the host";
    ASSERT_TRUE (open());
    e2e::Stories::typeAValueAsOneGesture (*session);
}

TEST_P (EditorEndToEnd, TypingValuesAfterATap)
{
    ASSERT_TRUE (open());
    e2e::Stories::typeValuesAfterATap (*session);
}

TEST_P (EditorEndToEnd, MovingTheKeyboardAwayFromAnEntry)
{
    // Both formats: a VST3 host drives the plug-in's X events through its own
    // run loop, an LV2 one through the plug-in's.
    ASSERT_TRUE (open());
    e2e::Stories::moveTheKeyboardAwayFromAnEntry (*session);
}

TEST_P (EditorEndToEnd, PressingAShortcutRightAfterAnEntryOrADialog)
{
    ASSERT_TRUE (open());
    e2e::Stories::pressAShortcutRightAfterAnEntryOrADialog (*session);
}

TEST_P (EditorEndToEnd, PressingElsewhereDuringAnEntry)
{
    ASSERT_TRUE (open());
    e2e::Stories::pressElsewhereDuringAnEntry (*session);
}

TEST_P (EditorEndToEnd, DoubleClickingTheClipModeSlider)
{
    ASSERT_TRUE (open());
    e2e::Stories::doubleClickTheClipModeSlider (*session);
}

TEST_P (EditorEndToEnd, ChoosingAnInterfaceSize)
{
    ASSERT_TRUE (open());
    e2e::Stories::chooseAnInterfaceSize (*session, 150);
}

TEST_P (EditorEndToEnd, SwitchingSlotsAAndB)
{
    ASSERT_TRUE (open());
    e2e::Stories::switchSlotsAAndB (*session);
}

TEST_P (EditorEndToEnd, LoadingAPresetFromTheBrowser)
{
    ASSERT_TRUE (open());
    e2e::Stories::loadAPresetFromTheBrowser (*session);
}

TEST_P (EditorEndToEnd, SavingFindingAndDeletingAUserPreset)
{
    ASSERT_TRUE (open());
    e2e::Stories::saveFindAndDeleteAUserPreset (*session, "E2E Hosted " + HostedPlugin::formatName (GetParam()));
}

TEST_P (EditorEndToEnd, CopyingASlotIntoAnotherInstance)
{
    auto second = load();
    ASSERT_NE (second->get(), nullptr) << second->getError();
    auto other = makeSession (*second, { 40 + EditorGeometry::width + 40, 40 });
    ASSERT_TRUE (open());
    ASSERT_TRUE (other->openEditor());
    e2e::Stories::copyASlotIntoAnotherInstance (*session, *other);
    other.reset();
}

// An LV2 host marks its session modified only when the plug-in sends the state
// extension's "state changed" notice. Every change the user makes in the editor
// sends one, at most one per run: a knob turned, the active slot copied into the
// other (no live value changes), the slots switched, the next preset loaded. The
// changes the host makes itself send none: a parameter it sets, a state it restores.
TEST_P (EditorEndToEnd, EditorChangesMarkTheLv2HostsSessionModified)
{
    if (GetParam() != Format::lv2)
        GTEST_SKIP() << "the notice is LV2's";
    auto* drive = openOnTheDefaultPreset();
    ASSERT_NE (drive, nullptr) << "no editor, no default preset or no Drive";
    auto& s = *session;
    juce::MemoryBlock savedState;
    (*plugin)->getStateInformation (savedState);

    const StateNoticeLog notices (*plugin->get(), [&s] { return s.audio().getBlocksPlayed(); });
    s.click (e2e::StoryLayout::inertSpot); // the keyboard's focus into the editor
    const auto knob = EditorGeometry::driveKnob;
    const auto up = -juce::roundToInt (60.0 * s.map().scale());

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool notice;
    };
    const Step steps[] {
        { "the host sets Drive", [&] { drive->setValueNotifyingHost (0.3f); }, false },
        { "the Drive knob turned", [&] { s.drag (knob.centreX(), knob.centreY(), 0, up); }, true },
        { "C: the active slot copied into the other", [&] { s.key ("c"); }, true },
        { "A: the other slot made active", [&] { s.key ("a"); }, true },
        { "Shift+Right: the next preset", [&] { s.key ("Right", e2e::RealInput::shift); }, true },
        { "the host restores a state", [&] { (*plugin)->setStateInformation (savedState.getData(), (int) savedState.getSize()); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = notices.count();
        step.act();
        if (step.notice)
        {
            EXPECT_TRUE (s.waitUntil ([&] { return notices.count() > before; })) << "no notice";
        }
        else
        {
            s.pump (500);
            EXPECT_EQ (notices.count(), before);
        }
    }
    EXPECT_EQ (notices.mostInOneRun(), 1);
    if (::testing::Test::HasFailure())
        s.keepScreen ("state-notices");
}

// A value the host sets while the user holds the same knob (the editor's change
// gesture open) is still the host's own: the plug-in sends it neither back nor with
// a "state changed" notice. The user's next move, still holding, is the user's: one
// notice, and the new value goes to the host.
TEST_P (EditorEndToEnd, HostValueWhileTheUserHoldsTheKnobIsNotTheUsers)
{
    if (GetParam() != Format::lv2)
        GTEST_SKIP() << "the notice is LV2's";
    auto* drive = openOnTheDefaultPreset();
    ASSERT_NE (drive, nullptr) << "no editor, no default preset or no Drive";
    auto& s = *session;
    const StateNoticeLog notices (*plugin->get(), [&s] { return s.audio().getBlocksPlayed(); });

    // The plug-in's own "Drive" (0 to 100), from the state it saves.
    const auto pluginDrive = [&s] {
        const auto state = s.state();
        const auto slot = state != nullptr && state->getIntAttribute ("isStateA", 1) == 0 ? 1 : 0;
        return state != nullptr ? e2e::slotValues (*state, slot)["Drive"].getFloatValue() : -1.0f;
    };

    const auto knob = s.map().point (EditorGeometry::driveKnob.centreX(), EditorGeometry::driveKnob.centreY());
    s.input().moveTo (knob);
    s.pump (50);
    s.input().press();
    const juce::ScopeGuard releaseAtEnd { [&s] {
        s.input().release();
        s.pump (50);
    } };
    s.pump (300); // whatever the press itself changes arrives before the host's value
    const auto held = notices.count();

    constexpr float hostValue = 0.6f;
    drive->setValueNotifyingHost (hostValue);
    e2e::GestureLog heard (*drive); // from here on, only what the plug-in sends
    ASSERT_TRUE (s.waitUntil ([&] { return std::abs (pluginDrive() - hostValue * 100.0f) < 0.01f; }))
        << "the host's value did not arrive: " << pluginDrive();
    s.pump (300);
    EXPECT_EQ (notices.count(), held) << "the host's own value sent a notice";
    EXPECT_EQ (heard.count (e2e::GestureLog::Kind::value), 0) << "the host's own value came back";

    s.input().moveTo (knob + juce::Point<int> (0, -juce::roundToInt (20.0 * s.map().scale())));
    EXPECT_TRUE (s.waitUntil ([&] { return notices.count() > held && heard.count (e2e::GestureLog::Kind::value) > 0; }))
        << "the user's move sent no notice or no value";
    s.pump (300);
    EXPECT_EQ (notices.count(), held + 1);
    const auto sent = heard.events();
    ASSERT_FALSE (sent.empty());
    EXPECT_NE (sent.back().value, hostValue) << "the knob did not move";
    EXPECT_NEAR (sent.back().value * 100.0f, pluginDrive(), 0.01f) << "the host was sent another value than the plug-in's";
    if (::testing::Test::HasFailure())
        s.keepScreen ("held-knob");
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorEndToEnd, ::testing::Values (Format::vst3, Format::lv2), formatTestName);
} // namespace
