// The editor's slot and preset actions change what a host saves besides the
// parameter values. The processor reports each action that changed something as a
// change of its non-parameter state to an LV2 host, whose wrapper turns the report
// into the state extension's "state changed" notice. What the host did itself (a
// restore, a value it set), the instance's start-up (the default preset) and the
// editor's own corrections are not reported, and other formats hear nothing new.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "support/ProcessorHarness.h"

#include <atomic>
#include <functional>

using namespace PresetTestSupport;

namespace
{
struct ReportCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++reports;
    }
    std::atomic<int> reports { 0 };
};

// A processor as the wrapper of this format creates it.
std::unique_ptr<BrashivoreAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<BrashivoreAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

using Act = std::function<void (BrashivoreAudioProcessor&)>;

struct Action
{
    const char* what;
    Act setUp; // before the reports are counted; may be empty
    Act act;
    bool reported; // to an LV2 host
};

void pasteBIntoA (BrashivoreAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getSlotStateBlob (1, blob);
    p.restoreSlotFromBlob (0, blob);
}

void restoreOwnState (BrashivoreAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    p.setStateInformation (state.getData(), (int) state.getSize());
}

const std::vector<Action>& actions()
{
    using P = BrashivoreAudioProcessor;
    static const std::vector<Action> rows {
        { "B made active", {}, [] (P& p) { p.selectSlotB(); }, true },
        { "A made active while it is", {}, [] (P& p) { p.selectSlotA(); }, false },
        { "A copied into B", {}, [] (P& p) { p.copySlot (0, 1); }, true },
        { "a preset loaded", {}, [] (P& p) { p.loadPresetIntoActiveSlot ("Factory/Default"); }, true },
        { "a preset that does not load", {}, [] (P& p) { p.loadPresetIntoActiveSlot ("User/Missing"); }, false },
        { "B reset to the default preset", {}, [] (P& p) { p.resetSlotToDefaultPreset (1); }, true },
        { "B pasted into A", {}, pasteBIntoA, true },
        { "a copied key and baseline given to B", {},
          [] (P& p) { p.setSlotPresetAndBaseline (1, "Factory/Default", true, false, {}); }, true },
        { "A's baseline committed", {}, [] (P& p) { p.commitSlotBaseline (0); }, true },
        { "A's key cleared by the editor (its file went away)",
          [] (P& p) { ProcessorTestProbe (p).slots().setPresetKey (0, "User/Gone"); },
          [] (P& p) { p.setSlotPresetKey (0, {}); }, false },
        { "the host sets Drive", {}, [] (P& p) { setLiveValue (p, "Drive", 40.0f); }, false },
        { "the host restores a state", [] (P& p) { p.selectSlotB(); }, restoreOwnState, false },
        { "the default preset of a new instance", {},
          [] (P& p) {
              p.prepareToPlay (48000.0, 512);
              testing_support::ProcessorHarness::pumpMessages (300);
              p.releaseResources();
          },
          false },
    };
    return rows;
}

class UserStateChange : public ::testing::Test
{
protected:
    ScopedConfigHome config; // before any processor: its presets go here
};
} // namespace

TEST_F (UserStateChange, EditorActionsAreReportedToAnLv2HostOnly)
{
    using Type = juce::AudioProcessor::WrapperType;
    for (const auto type : { Type::wrapperType_LV2, Type::wrapperType_VST3, Type::wrapperType_Standalone })
    {
        for (const auto& action : actions())
        {
            SCOPED_TRACE (juce::String (juce::AudioProcessor::getWrapperTypeDescription (type)) + ": " + action.what);
            auto processor = makeProcessor (type);
            if (action.setUp)
                action.setUp (*processor);

            ReportCounter counter;
            processor->addListener (&counter);
            action.act (*processor);
            testing_support::ProcessorHarness::pumpMessages (40); // the poller's work comes after
            processor->removeListener (&counter);

            const bool expected = action.reported && type == Type::wrapperType_LV2;
            EXPECT_EQ (counter.reports.load(), expected ? 1 : 0);
        }
    }
}
