#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace sorvanta
{
// A repeating tick on the message thread: the editor's poll and the display's animation.
//
// The framework's timers are run by a timer thread: each tick it wakes, posts a message to the
// message thread and waits for it to be handled, so a tick wakes two threads several times
// over; on a virtual machine that costs more than composing a frame of the display. On Linux
// this clock is a timer descriptor watched by the message loop itself (the loop that delivers
// the framework's messages, in the standalone app and in each plug-in format's host loop), so a
// tick wakes the message thread once and no other thread. Elsewhere, or should the descriptor
// not be had, it is a framework timer.
class MessageClock
{
public:
    explicit MessageClock (std::function<void()> onTick);
    ~MessageClock();

    // Ticks every intervalMilliseconds (at least 1), the first one interval from now.
    void start (int intervalMilliseconds);
    void stop();
    // The interval it ticks at; 0 while stopped.
    int getInterval() const noexcept { return interval; }

private:
    void tick();

    struct Source;
    std::function<void()> onTick;
    std::unique_ptr<Source> source;
    int interval = 0;

    JUCE_DECLARE_NON_COPYABLE (MessageClock)
};

} // namespace sorvanta
