// The preset bar on a processor whose presets live in a private folder: the
// bar's text, loading a preset into the active slot and stepping.
#include "PresetUiTestSupport.h"

#include "support/ProcessorTestProbe.h"
#include "ui/presets/PresetBarController.h"

#include <future>

using namespace preset_test;

namespace
{
// Gives the tests short ways to set the active slot's key and read the bar's text. The processor
// and the UI each hold their own preset keys, which the tests read through getSlotPresetKey and
// getPresetKey.
class PresetBar : public PresetUiFixture
{
protected:
    void setActiveKey (const juce::String& key)
    {
        // Writes the processor's key first and then copies it to the UI, so both agree. The
        // parameters must stay as they are: the failed-load test sets Drive before this call and
        // expects it unchanged.
        p().setSlotPresetKey (p().isStateA() ? 0 : 1, key);
        host().ui->copyPresetKeysFromProcessor();
    }

    // The full text given to the button; getDisplayedText is what the bar really draws and may be
    // shortened.
    juce::String barText() { return host().display.getButtonText(); }
};

// Records every parameter change the host would hear of.
struct HostEars : juce::AudioProcessorListener
{
    // Called from inside the notification, on the thread that sends it, so a test can look at the
    // locks as they stand at that moment.
    std::function<void()> onDisplayUpdate;
    // Counts audioProcessorChanged calls only; single parameter changes are ignored.
    int displayUpdates = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++displayUpdates;
        if (onDisplayUpdate)
            onDisplayUpdate();
    }
};
} // namespace

TEST_F (PresetBar, TextIsTheActiveSlotsNameWithAStarWhileModified)
{
    writePreset (config, "User/Kick Clip", param ("Drive", "12"));
    writePreset (config, "Bass/Deep/Sub", param ("Drive", "3"));
    writePreset (config, "User/Parallel Drum Bus Crunch Heavy Glue", param ("Drive", "7"));

    const struct
    {
        const char* key;
        bool modify;
        const char* label;
        const char* shownEnd; // how the text drawn in the bar ends
    } cases[] = {
        { "", false, " Default ", " Default " },
        { "User/Kick Clip", false, " Kick Clip ", " Kick Clip " },
        { "User/Kick Clip", true, " Kick Clip * ", " Kick Clip * " },
        { "Bass/Deep/Sub", false, " Sub ", " Sub " },
        { "", true, " Default * ", " Default * " },
        // Just fits the bar; with the marker it is too long: the name is
        // shortened, never the marker.
        { "User/Parallel Drum Bus Crunch Heavy Glue", false, " Parallel Drum Bus Crunch Heavy Glue ", " Heavy Glue " },
        { "User/Parallel Drum Bus Crunch Heavy Glue", true, " Parallel Drum Bus Crunch Heavy Glue * ", "... * " },
    };

    for (const auto& c : cases)
    {
        setActiveKey (c.key);
        // Takes the current values as the unmodified state, or the change made for an earlier row
        // would still show as a star in this one.
        p().commitSlotBaseline (0);
        if (c.modify)
            setLiveValue (p(), "Drive", liveValue (p(), "Drive") + 5.0f);
        host().ui->updatePresetNameDisplay();
        EXPECT_EQ (barText(), c.label) << c.key << (c.modify ? " modified" : "");
        const auto shown = host().display.getDisplayedText();
        EXPECT_TRUE (shown.endsWith (c.shownEnd)) << "'" << shown << "'";
        // Compares the first seven characters after the leading space, for example Paralle, so a
        // shortened name must still begin as the full one does.
        EXPECT_TRUE (shown.startsWith (" " + juce::String (c.label).substring (1, 8))) << "'" << shown << "'";
    }
}

TEST_F (PresetBar, AKeyWhoseFileHasGoneIsClearedOnce)
{
    writePreset (config, "User/Mine", param ("Drive", "12"));
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Mine"));
    host().ui->updatePresetNameDisplay();
    EXPECT_EQ (barText(), " Mine ");

    ASSERT_TRUE (presetFile (config, "User/Mine").deleteFile());
    const auto counter = p().getStateChangeCounter();
    host().ui->updatePresetNameDisplay();
    EXPECT_EQ (barText(), " Default ");
    EXPECT_TRUE (p().getSlotPresetKey (0).isEmpty());
    EXPECT_TRUE (host().ui->getPresetKey (0).isEmpty());
    EXPECT_EQ (p().getStateChangeCounter(), counter + 1);

    // The key is empty by now, so a further refresh has nothing to clear and must not count as
    // another state change.
    host().ui->updatePresetNameDisplay();
    EXPECT_EQ (p().getStateChangeCounter(), counter + 1);
}

TEST_F (PresetBar, LoadStoresTheKeyCleanAndKeepsBypass)
{
    writePreset (config, "User/Warm", param ("Drive", "33") + param ("Bypass", "0"));
    // Slot B is made active to show that the load writes to the active slot and leaves the key of
    // slot A alone.
    p().selectSlotB();
    setLiveValue (p(), "Bypass", 1.0f);
    host().ui->copyPresetKeysFromProcessor();
    const auto keyA = p().getSlotPresetKey (0);

    // The spaces round the key must be dropped; the stored key is compared without them below.
    ASSERT_TRUE (host().ui->loadPresetByName ("  User/Warm "));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 33.0f);
    EXPECT_FLOAT_EQ (liveValue (p(), "Bypass"), 1.0f);
    EXPECT_EQ (p().getSlotPresetKey (1), "User/Warm");
    EXPECT_EQ (host().ui->getPresetKey (1), "User/Warm");
    EXPECT_EQ (p().getSlotPresetKey (0), keyA);
    EXPECT_FALSE (p().isSlotDirty (1));
    EXPECT_TRUE (host().dialogs.calls.empty());

    // The editor hears of it: slot values, preset bar, a flash over the display.
    EXPECT_EQ (host().refreshedSlots.back(), 1);
    EXPECT_GT (host().presetNameDirtyCount, 0);
    EXPECT_TRUE (host().loadFlash.isVisible());
    EXPECT_EQ (host().loadFlash.getBounds(), host().display.getBounds());

    // An empty key is the default preset.
    ASSERT_TRUE (host().ui->loadPresetByName (""));
    // The stored key is the default's full name, not the empty text that was passed in.
    EXPECT_EQ (p().getSlotPresetKey (1), "Factory/Default");
    EXPECT_FALSE (p().isSlotDirty (1));
}

TEST_F (PresetBar, AFailedLoadShowsOneDialogAndChangesNothing)
{
    // A number followed by a unit is not accepted as a value, so this file exists but must fail to
    // load.
    writePreset (config, "User/Broken", param ("Drive", "3dB"));
    writePreset (config, "User/Kept", param ("Drive", "5"));
    setLiveValue (p(), "Drive", 12.0f);
    setActiveKey ("User/Kept");

    // One missing file, one bad value and two keys with .. steps; each must be refused in the same
    // way.
    for (const auto* key : { "User/Missing", "User/Broken", "../../Factory/Default", "User/../Factory/Default" })
    {
        host().dialogs.calls.clear();
        const auto counter = p().getStateChangeCounter();
        EXPECT_FALSE (host().ui->loadPresetByName (key)) << key;
        ASSERT_EQ (host().dialogs.calls.size(), 1u) << key;
        const auto& call = host().dialogs.calls[0];
        EXPECT_EQ (call.title, "Preset not loaded");
        EXPECT_EQ (call.message, "We couldn't load this preset. Please try again.");
        EXPECT_EQ (call.confirmText, "OK");
        EXPECT_TRUE (call.cancelText.isEmpty());
        EXPECT_EQ (p().getStateChangeCounter(), counter) << key;
    }

    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 12.0f);
    EXPECT_EQ (p().getSlotPresetKey (0), "User/Kept");
    EXPECT_EQ (host().ui->getPresetKey (0), "User/Kept");
    EXPECT_FALSE (host().loadFlash.isVisible());
}

TEST_F (PresetBar, ALoadStartedDuringALoadIsIgnored)
{
    writePreset (config, "User/Outer", param ("Drive", "20"));
    writePreset (config, "User/Inner", param ("Drive", "30"));

    struct Reenter : juce::AudioProcessorValueTreeState::Listener
    {
        PresetUi* ui = nullptr;
        int attempts = 0;
        // Starts as true, so the test fails if the nested call never runs and sets it to false.
        bool nestedLoaded = true, sawLoading = false;
        void parameterChanged (const juce::String&, float) override
        {
            ++attempts;
            sawLoading = ui->isLoadingPreset();
            // Drive changes while the outer preset is being applied, so this call arrives in the
            // middle of that load. If it went through, Drive could end at 30 instead of 20.
            nestedLoaded = ui->loadPresetByName ("User/Inner");
        }
    } reenter;
    reenter.ui = host().ui.get();
    p().getValueTreeState().addParameterListener ("Drive", &reenter);

    EXPECT_TRUE (host().ui->loadPresetByName ("User/Outer"));
    p().getValueTreeState().removeParameterListener ("Drive", &reenter);

    EXPECT_GT (reenter.attempts, 0);
    EXPECT_TRUE (reenter.sawLoading);
    EXPECT_FALSE (reenter.nestedLoaded);
    EXPECT_FALSE (host().ui->isLoadingPreset());
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 20.0f);
    EXPECT_EQ (p().getSlotPresetKey (0), "User/Outer");
}

TEST_F (PresetBar, TheHostIsToldOutsideTheStateLock)
{
    writePreset (config, "User/Warm", param ("Drive", "33"));
    auto& stateLock = ProcessorTestProbe (p()).slots().getStateLock();

    HostEars ears;
    bool lockFreeForOthers = false;
    ears.onDisplayUpdate = [&] {
        // A host thread asking for the state now must get the lock.
        lockFreeForOthers = std::async (std::launch::async, [&] {
                                // The try runs on another thread because a re-entrant lock lets
                                // its own holder in again. It must not wait either: the notifying
                                // thread is blocked in get(), so waiting for a lock it holds would
                                // never end.
                                if (! stateLock.tryEnter())
                                    return false;
                                stateLock.exit();
                                return true;
                            }).get();
    };
    p().addListener (&ears);
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Warm"));
    p().removeListener (&ears);

    EXPECT_GT (ears.displayUpdates, 0);
    // Each notification overwrites the flag, so this is the answer from the last one.
    EXPECT_TRUE (lockFreeForOthers);
}

TEST_F (PresetBar, StepsGoAcrossFoldersAndWrapAround)
{
    writePreset (config, "Bass/X", param ("Drive", "1"));
    writePreset (config, "User/Mine", param ("Drive", "2"));
    host().ui->rebuildPresetList();

    const auto& list = host().ui->getBar().getPresetList();
    ASSERT_GE (list.size(), 3u);
    ASSERT_EQ (list.front().key, "Bass/X");
    ASSERT_EQ (list.back().key, "User/Mine");
    // With one preset in Bass and one in User, the factory presets fill the places between, so the
    // second and the last but one entries are taken as the first and last of them.
    const auto firstFactory = list[1].key;
    const auto lastFactory = list[list.size() - 2].key;
    ASSERT_TRUE (firstFactory.startsWith ("Factory/"));

    const struct
    {
        juce::String from;
        bool forward;
        juce::String to;
    } cases[] = {
        { "Bass/X", true, firstFactory }, { lastFactory, true, "User/Mine" }, { "User/Mine", true, "Bass/X" },
        { "Bass/X", false, "User/Mine" }, { "User/Mine", false, lastFactory }, { "", true, firstFactory },
    };

    // An empty key going forward is expected to reach the first factory preset, not Bass/X at the
    // head of the list.
    for (const auto& c : cases)
    {
        setActiveKey (c.from);
        if (c.forward)
            host().ui->showNextPreset();
        else
            host().ui->showPreviousPreset();
        EXPECT_EQ (p().getSlotPresetKey (0), c.to) << c.from << (c.forward ? " >" : " <");
    }
}

TEST_F (PresetBar, ListingALinkLoopEnds)
{
    writePreset (config, "User/Mine", param ("Drive", "2"));
    // The link in User points back at the presets root, so a walk that kept following it would
    // meet User/Loop/User/Loop and so on without end.
    ASSERT_EQ (::symlink (config.presetsRoot().getFullPathName().toRawUTF8(),
                          config.presetsRoot().getChildFile ("User/Loop").getFullPathName().toRawUTF8()),
               0);
    host().ui->rebuildPresetList();

    int mine = 0;
    for (const auto& e : host().ui->getBar().getPresetList())
        mine += e.key == "User/Mine" ? 1 : 0;
    EXPECT_EQ (mine, 1);
}
