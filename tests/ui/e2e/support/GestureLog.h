#pragma once

// What a host hears from one parameter: change gestures begun and ended and the
// values set, in order, from whichever thread reports them.
#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <vector>

namespace e2e
{
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind
    {
        begin,
        end,
        value
    };

    struct Event
    {
        Kind kind;
        float value;
    };

    explicit GestureLog (juce::AudioProcessorParameter& parameter);
    ~GestureLog() override;

    std::vector<Event> events() const;
    int count (Kind kind) const;
    void clear();

    // True when the values set all fall inside exactly one begin..end pair
    // (the log holds one gesture with at least one value in it); `why` says
    // what was wrong otherwise.
    bool isOneGesture (juce::String& why) const;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& parameter;
    mutable std::mutex lock;
    std::vector<Event> log;

    JUCE_DECLARE_NON_COPYABLE (GestureLog)
};
} // namespace e2e
