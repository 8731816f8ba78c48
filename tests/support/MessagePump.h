#pragma once

#include <juce_events/juce_events.h>

// The framework's own single-message dispatch. Its public loop runners exist only in builds
// with modal loops, which a plug-in must not have; tests pump the queue with this instead.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace sorvanta::testing
{
// Delivers messages (timers, async updates, repaints, the window system's events) until done()
// or the time is up.
template <typename Done>
void pumpMessagesUntil (Done done, int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! done() && juce::Time::getMillisecondCounter() < until)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Delivers messages until the time is up.
inline void pumpMessages (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
} // namespace sorvanta::testing
