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
// Delivers messages (timers, async updates, repaints) until the time is up.
inline void pumpMessages (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < until)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace sorvanta::testing
