#include "editor/MessageClock.h"

#if JUCE_LINUX
 #include <sys/timerfd.h>
 #include <unistd.h>

 #include <cstdint>
#endif

namespace sorvanta
{
namespace
{
    // The framework's timer, where there is no descriptor to watch.
    struct FrameworkTimer final : juce::Timer
    {
        explicit FrameworkTimer (std::function<void()> callback) : onTick (std::move (callback)) {}
        void timerCallback() override { onTick(); }
        std::function<void()> onTick;
    };
}

#if JUCE_LINUX
// The timer descriptor and its registration with the message loop. The loop calls a copy of the
// registered callback, which may outlive this object when the clock is destroyed by another
// callback of the same pass (an editor closed by a message): it reaches the clock only through
// the shared owner pointer, which the destructor clears first.
struct MessageClock::Source
{
    struct Link
    {
        MessageClock* owner = nullptr;
        int fd = -1;
    };

    explicit Source (MessageClock& clock)
    {
        const int fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return;

        link = std::make_shared<Link> (Link { &clock, fd });
        juce::LinuxEventLoop::registerFdCallback (fd, [shared = link] (int)
        {
            if (shared->owner == nullptr)
                return;

            // The count of expirations; more than one only after a tick that took too long,
            // which the framework's timers would not make up for either.
            std::uint64_t expirations = 0;
            if (::read (shared->fd, &expirations, sizeof (expirations)) == (ssize_t) sizeof (expirations)
                && expirations > 0)
                shared->owner->tick();
        });
    }

    ~Source()
    {
        if (link == nullptr)
            return;

        link->owner = nullptr;
        juce::LinuxEventLoop::unregisterFdCallback (link->fd);
        ::close (link->fd);
    }

    bool valid() const noexcept { return link != nullptr; }

    // Setting the timer also clears any expiration not yet read, so a stopped clock stays quiet.
    void set (int milliseconds) noexcept
    {
        itimerspec spec {};
        spec.it_interval.tv_sec = milliseconds / 1000;
        spec.it_interval.tv_nsec = (long) (milliseconds % 1000) * 1000000L;
        spec.it_value = spec.it_interval;
        timerfd_settime (link->fd, 0, &spec, nullptr);
    }

    std::shared_ptr<Link> link;
    std::unique_ptr<FrameworkTimer> fallback;
};
#else
struct MessageClock::Source
{
    explicit Source (MessageClock&) {}
    bool valid() const noexcept { return false; }
    void set (int) noexcept {}
    std::unique_ptr<FrameworkTimer> fallback;
};
#endif

MessageClock::MessageClock (std::function<void()> callback)
    : onTick (std::move (callback)),
      source (std::make_unique<Source> (*this))
{
    if (! source->valid())
        source->fallback = std::make_unique<FrameworkTimer> ([this] { tick(); });
}

MessageClock::~MessageClock() = default;

void MessageClock::start (int intervalMilliseconds)
{
    interval = juce::jmax (1, intervalMilliseconds);
    if (source->fallback != nullptr)
        source->fallback->startTimer (interval);
    else
        source->set (interval);
}

void MessageClock::stop()
{
    interval = 0;
    if (source->fallback != nullptr)
        source->fallback->stopTimer();
    else
        source->set (0);
}

void MessageClock::tick()
{
    if (interval > 0)
        onTick();
}

} // namespace sorvanta
