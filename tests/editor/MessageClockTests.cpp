// The editor's clock: ticks reach the message thread through its own loop, stop when stopped,
// and a clock destroyed while the loop is dispatching (an editor closed by a message) is never
// called again.
#include "editor/MessageClock.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using sorvanta::testing::pumpMessages;

namespace
{
template <typename Done>
void pumpUntil (Done done)
{
    sorvanta::testing::pumpMessagesUntil (done, 3000);
}
} // namespace

TEST (MessageClock, TicksOnTheMessageThreadUntilStopped)
{
    int ticks = 0;
    bool onMessageThread = true;
    sorvanta::MessageClock clock ([&]
    {
        ++ticks;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    EXPECT_EQ (clock.getInterval(), 0);

    clock.start (5);
    EXPECT_EQ (clock.getInterval(), 5);
    pumpUntil ([&] { return ticks >= 3; });
    EXPECT_GE (ticks, 3);
    EXPECT_TRUE (onMessageThread);

    // Stopped between two expirations: none is delivered late.
    juce::Thread::sleep (12);
    clock.stop();
    EXPECT_EQ (clock.getInterval(), 0);
    const int ticksWhenStopped = ticks;
    pumpMessages (60);
    EXPECT_EQ (ticks, ticksWhenStopped);

    clock.start (5);
    pumpUntil ([&] { return ticks > ticksWhenStopped; });
    EXPECT_GT (ticks, ticksWhenStopped) << "started again";
}

TEST (MessageClock, DestroyedWhileTheLoopDispatchesItIsNeverCalledAgain)
{
    // Two clocks due in the same pass of the loop, which calls them in the order they were made:
    // the first one's tick destroys the second, whose event the loop has already collected.
    // Then a clock that destroys itself in its tick.
    int secondTicks = 0;
    bool firstTicked = false;
    std::unique_ptr<sorvanta::MessageClock> second;
    sorvanta::MessageClock first ([&]
    {
        firstTicked = true;
        second.reset();
    });
    second = std::make_unique<sorvanta::MessageClock> ([&] { ++secondTicks; });
    first.start (1);
    second->start (1);
    juce::Thread::sleep (20);
    pumpUntil ([&] { return firstTicked; });
    ASSERT_TRUE (firstTicked);
    pumpMessages (30);
    EXPECT_EQ (secondTicks, 0);

    int selfTicks = 0;
    std::unique_ptr<sorvanta::MessageClock> self;
    self = std::make_unique<sorvanta::MessageClock> ([&]
    {
        ++selfTicks;
        self.reset();
    });
    self->start (1);
    pumpUntil ([&] { return self == nullptr; });
    pumpMessages (30);
    EXPECT_EQ (selfTicks, 1);
}
