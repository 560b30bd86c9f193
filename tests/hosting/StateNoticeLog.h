#pragma once

// The "state changed" notices (LV2 state extension) a hosted LV2 plug-in sends, as
// JUCE's LV2 hosting reports them: after each run it reads the plug-in's atom output
// and passes each notice on as a change of the instance's non-parameter state, on
// the thread that ran the plug-in. Each notice is logged under the run it came in,
// which `currentRun` names (the host's count of blocks played).
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <mutex>

class StateNoticeLog : private juce::AudioProcessorListener
{
public:
    StateNoticeLog (juce::AudioProcessor& hosted, std::function<juce::int64()> currentRun);
    ~StateNoticeLog() override;

    int count() const;
    // The most notices that one run brought.
    int mostInOneRun() const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    juce::AudioProcessor& hosted;
    std::function<juce::int64()> currentRun;
    mutable std::mutex lock;
    std::map<juce::int64, int> noticesByRun;

    JUCE_DECLARE_NON_COPYABLE (StateNoticeLog)
};
