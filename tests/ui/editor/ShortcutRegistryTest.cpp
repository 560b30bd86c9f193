// The process-wide list of open editors: a switch made in one instance reaches
// the others of the same product and plug-in format, never the Standalone, and
// the list survives editors closing while it is walked.
#include <gtest/gtest.h>

#include "support/ProcessorHarness.h"
#include "ui/editor/ShortcutRegistry.h"

#include <memory>

namespace
{
using juce::AudioProcessor;
using tobUiShortcuts::setShortcutsEnabled;
using tobUiShortcuts::ShortcutSetting;
using tobUiShortcuts::Subscription;

// One plug-in instance with an open editor, as far as the shortcut switch goes.
struct Instance
{
    Instance (int wrapper, const char* product = "BRASHIVORE") : wrapperType (wrapper)
    {
        subscribed = subscription.subscribe (flags, product, wrapper, [this] { ++changes; });
    }

    std::atomic<int> flags { 1 };
    int wrapperType;
    int changes = 0;
    bool subscribed = false;
    Subscription subscription;
};

struct RegistryFixture : ::testing::Test
{
    ~RegistryFixture() override { folder.deleteRecursively(); }

    void set (Instance& from, bool enabled)
    {
        setShortcutsEnabled (from.flags, "BRASHIVORE", from.wrapperType, enabled, setting);
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("brashivore-shortcut-registry", {}, false);
    ShortcutSetting setting { "BRASHIVORE", folder };
};

TEST_F (RegistryFixture, AChangeReachesOtherEditorsOfTheSameFormatOnly)
{
    const int before = tobUiShortcuts::numSubscriptions();
    Instance vst3a (AudioProcessor::wrapperType_VST3), vst3b (AudioProcessor::wrapperType_VST3);
    Instance lv2 (AudioProcessor::wrapperType_LV2);
    Instance otherProduct (AudioProcessor::wrapperType_VST3, "OTHER");
    Instance standalone (AudioProcessor::wrapperType_Standalone);
    EXPECT_FALSE (standalone.subscribed);
    EXPECT_EQ (tobUiShortcuts::numSubscriptions(), before + 4);

    set (vst3a, false);
    EXPECT_EQ (vst3a.flags.load(), 2);
    EXPECT_EQ (vst3a.changes, 0); // the editor that made the change updates itself
    EXPECT_EQ (vst3b.flags.load(), 2);
    EXPECT_EQ (vst3b.changes, 1);
    for (auto* untouched : { &lv2, &otherProduct, &standalone })
    {
        EXPECT_EQ (untouched->flags.load(), 1);
        EXPECT_EQ (untouched->changes, 0);
    }
    EXPECT_EQ (setting.read(), std::optional<bool> (false));

    // The Standalone writes the file but tells nobody.
    set (standalone, true);
    EXPECT_EQ (standalone.flags.load(), 3);
    EXPECT_EQ (setting.read(), std::optional<bool> (true));
    EXPECT_EQ (vst3a.flags.load(), 2);
    EXPECT_EQ (vst3b.changes, 1);
    EXPECT_EQ (lv2.changes, 0);
}

TEST_F (RegistryFixture, ClosedEditorsHearNothingAndMayCloseDuringABroadcast)
{
    const int before = tobUiShortcuts::numSubscriptions();
    Instance source (AudioProcessor::wrapperType_VST3);
    auto first = std::make_unique<Instance> (AudioProcessor::wrapperType_VST3);
    auto second = std::make_unique<Instance> (AudioProcessor::wrapperType_VST3);
    auto third = std::make_unique<Instance> (AudioProcessor::wrapperType_VST3);

    // Whichever is told first closes the other two editors.
    int told = 0;
    auto closeOthers = [&] {
        ++told;
        first.reset();
        third.reset();
    };
    second->subscription.onChange = closeOthers;

    set (source, false);
    EXPECT_EQ (told, 1);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->flags.load(), 2);
    EXPECT_EQ (tobUiShortcuts::numSubscriptions(), before + 2);

    // Unsubscribed: no pointer, no callback, not told again.
    second->subscription.unsubscribe();
    EXPECT_FALSE (second->subscription.isSubscribed());
    EXPECT_EQ (second->subscription.onChange, nullptr);
    set (source, true);
    EXPECT_EQ (second->flags.load(), 2);
    EXPECT_EQ (told, 1);
    EXPECT_EQ (tobUiShortcuts::numSubscriptions(), before + 1);
}

TEST_F (RegistryFixture, SubscribingTwiceRegistersOnce)
{
    const int before = tobUiShortcuts::numSubscriptions();
    Instance a (AudioProcessor::wrapperType_VST3);
    a.subscription.subscribe (a.flags, "BRASHIVORE", AudioProcessor::wrapperType_VST3, [&a] { ++a.changes; });
    EXPECT_EQ (tobUiShortcuts::numSubscriptions(), before + 1);
}

// The processor overload: the processor's own flag, its wrapper type, and the
// setting file in the per-user maker folder (the test's private home).
TEST (ShortcutRegistry, ProcessorSwitchReachesAnotherInstancesEditor)
{
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_VST3);
    testing_support::ProcessorHarness one;
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_VST3);
    testing_support::ProcessorHarness two;
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (one.proc().wrapperType, AudioProcessor::wrapperType_VST3);

    auto& otherFlags = two.proc().getInterfaceFlags().shortcutsFlags;
    int shown = -1;
    Subscription editorOfTwo;
    ASSERT_TRUE (editorOfTwo.subscribe (otherFlags, BrashivoreAudioProcessor::productName, two.proc().wrapperType,
                                        [&] { shown = otherFlags.load() & 1; }));

    setShortcutsEnabled (one.proc(), false);
    EXPECT_EQ (one.proc().getInterfaceFlags().shortcutsFlags.load(), 2);
    EXPECT_EQ (otherFlags.load(), 2);
    EXPECT_EQ (shown, 0);
    EXPECT_EQ (ShortcutSetting (BrashivoreAudioProcessor::productName).read(), std::optional<bool> (false));

    setShortcutsEnabled (one.proc(), true);
    EXPECT_EQ (shown, 1);
    ShortcutSetting (BrashivoreAudioProcessor::productName).getFile().deleteFile();
}
} // namespace
