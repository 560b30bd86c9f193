/*
 * Records a parameter's listener callbacks in arrival order and judges them afterwards. The
 * constructor subscribes and the destructor unsubscribes, so the parameter must outlive the log.
 * Callbacks append under the mutex, and readers take the same mutex to count, copy or clear.
 */
#include "GestureLog.h"

namespace e2e
{
GestureLog::GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }

GestureLog::~GestureLog() { parameter.removeListener (this); }

std::vector<GestureLog::Event> GestureLog::events() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log;
}

int GestureLog::count (Kind kind) const
{
    const std::lock_guard<std::mutex> guard (lock);
    int n = 0;
    for (const auto& e : log)
        n += e.kind == kind ? 1 : 0;
    return n;
}

void GestureLog::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    log.clear();
}

bool GestureLog::isOneGesture (juce::String& why) const
{
    // Works on a copy: events() locks the non-recursive mutex itself, so holding it here as well
    // would deadlock.
    const auto all = events();
    int begins = 0, ends = 0, inside = 0, outside = 0;
    bool open = false;
    for (const auto& e : all)
    {
        if (e.kind == Kind::begin)
        {
            ++begins;
            open = true;
        }
        else if (e.kind == Kind::end)
        {
            ++ends;
            open = false;
        }
        else
        {
            (open ? inside : outside) += 1;
        }
    }
    why = "begins " + juce::String (begins) + ", ends " + juce::String (ends) + ", values inside "
          + juce::String (inside) + ", values outside " + juce::String (outside);
    // Begin, 0.2, 0.5, end gives 1 begin, 1 end, 2 inside, 0 outside: true. An end before its
    // begin leaves `open` set and fails.
    return begins == 1 && ends == 1 && ! open && inside > 0 && outside == 0;
}

void GestureLog::parameterValueChanged (int, float newValue)
{
    const std::lock_guard<std::mutex> guard (lock);
    log.push_back ({ Kind::value, newValue });
}

void GestureLog::parameterGestureChanged (int, bool starting)
{
    const std::lock_guard<std::mutex> guard (lock);
    log.push_back ({ starting ? Kind::begin : Kind::end, parameter.getValue() });
}
} // namespace e2e
