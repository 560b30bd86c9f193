/*
 * Counts notices per run in a map that the listener callback fills and the two query methods read
 * under one lock; registration lasts as long as the object.
 */
#include "StateNoticeLog.h"

StateNoticeLog::StateNoticeLog (juce::AudioProcessor& h, std::function<juce::int64()> run)
    : hosted (h), currentRun (std::move (run))
{
    hosted.addListener (this);
}

StateNoticeLog::~StateNoticeLog() { hosted.removeListener (this); }

int StateNoticeLog::count() const
{
    const std::lock_guard<std::mutex> guard (lock);
    int total = 0;
    for (const auto& [run, notices] : noticesByRun)
        total += notices;
    return total;
}

int StateNoticeLog::mostInOneRun() const
{
    const std::lock_guard<std::mutex> guard (lock);
    int most = 0;
    for (const auto& [run, notices] : noticesByRun)
        most = juce::jmax (most, notices);
    return most;
}

void StateNoticeLog::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (! details.nonParameterStateChanged)
        return;
    // Called before the lock is taken, so the supplied function never runs while this object holds
    // its lock.
    const auto run = currentRun();
    const std::lock_guard<std::mutex> guard (lock);
    ++noticesByRun[run];
}
