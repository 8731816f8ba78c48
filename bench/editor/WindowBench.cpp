// What the open window costs while audio plays: the editor in a window on a real X display
// (Xvfb here), the processor fed at real-time pace on an audio thread of its own (48 kHz,
// blocks of 512, a chord at about -12 dBFS), and the CPU time taken per second of wall time by
// the message thread, by the process's other threads (the framework's timer thread among them),
// by the audio thread and by the X server. Each case runs a few seconds after a settling time;
// the rounds interleave the cases, and the table shows each case's smallest figures.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/bench/editor/sorvanta_window_bench
//   ... sorvanta_window_bench --seconds 10 --rounds 3 --model CEX
//
// Cases: the window closed; open at 900 x 350 and at 1800 x 700; and the same two sizes at rest
// (the effect switched off, so the display fades to its still picture and stays there). "window"
// is what the case costs above the closed window: the process less its audio thread, plus the X
// server. Times come from the kernel's per-thread and per-process CPU clocks (/proc for the X
// server, in its clock ticks: a hundredth of a second). --only runs one case by its name, for a
// profiler.

#include "processor/SorvantaProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace juce::detail
{
// The framework's own Linux plug-in message thread runs its loop through this call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
int ignoreXError (::Display*, XErrorEvent*) { return 0; }

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double processSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// The X server this program talks to: the process whose command line names DISPLAY's number.
int findXServer()
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr)
        return -1;
    std::string wanted (display);
    if (const auto dot = wanted.find ('.', wanted.find (':')); dot != std::string::npos)
        wanted.resize (dot);

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const int pid = entry.getFileName().getIntValue();
        if (pid <= 0)
            continue;
        std::ifstream in (entry.getChildFile ("cmdline").getFullPathName().toStdString(), std::ios::binary);
        std::vector<std::string> args;
        for (std::string arg; std::getline (in, arg, '\0');)
            args.push_back (arg);
        if (args.empty())
            continue;
        const auto name = juce::File (args[0]).getFileName();
        if (name != "Xvfb" && name != "Xorg" && name != "X")
            continue;
        for (const auto& arg : args)
            if (arg == wanted)
                return pid;
    }
    return -1;
}

// User and system time of a process (or one of its threads), from /proc.
double processSecondsOf (int pid, int thread = 0)
{
    if (pid <= 0)
        return 0.0;
    std::ifstream in ("/proc/" + std::to_string (pid) + (thread > 0 ? "/task/" + std::to_string (thread) : std::string())
                      + "/stat");
    std::string line;
    std::getline (in, line);
    const auto close = line.rfind (')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields (line.substr (close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i)
    {
        if (i == 14)
            utime = std::stoull (field);
        if (i == 15)
        {
            stime = std::stoull (field);
            break;
        }
    }
    return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
}

// CPU seconds of each thread of this process but the calling one, by thread name.
std::map<std::string, double> otherThreadSeconds()
{
    std::map<std::string, double> result;
    const auto self = juce::String ((int) gettid());
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getFileName() == self)
            continue;
        const auto name = task.getChildFile ("comm").loadFileAsString().trim().toStdString();
        result[name] += processSecondsOf ((int) getpid(), task.getFileName().getIntValue());
    }
    return result;
}

// How many times the threads of a process have been put on a core: each is a wake-up, which
// on a virtual machine costs far more than the little work most of them do.
long long timesScheduled (int pid)
{
    long long total = 0;
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto fields = juce::StringArray::fromTokens (task.getChildFile ("schedstat").loadFileAsString(), false);
        if (fields.size() >= 3)
            total += fields[2].getLargeIntValue();
    }
    return total;
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The host's audio thread: a block every 512 samples of wall time.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p) : processor (p)
    {
        buffer.setSize (2, blockSize);
        thread = std::thread ([this] {
            pthread_setname_np (pthread_self(), "audio");
            run();
        });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void startMeasuring() { measuring = true; }
    double stopMeasuring()
    {
        measuring = false;
        while (! measured)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return cpuSeconds;
    }

private:
    void run()
    {
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = clock::now();
        juce::MidiBuffer midi;
        double startCpu = 0.0;
        bool wasMeasuring = false;
        long long sample = 0;
        while (! stop)
        {
            if (measuring != wasMeasuring)
            {
                wasMeasuring = measuring;
                if (wasMeasuring)
                    startCpu = threadSeconds();
                else
                {
                    cpuSeconds = threadSeconds() - startCpu;
                    measured = true;
                }
            }

            // A chord of three tones, about -12 dBFS at its peaks.
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const double t = (double) sample / sampleRate;
                const float v = (float) (0.085 * (std::sin (2.0 * M_PI * 220.0 * t) + std::sin (2.0 * M_PI * 277.18 * t)
                                                  + std::sin (2.0 * M_PI * 329.63 * t)));
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);

            next += std::chrono::duration_cast<clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    std::thread thread;
    std::atomic<bool> stop { false }, measuring { false }, measured { false };
    double cpuSeconds = 0.0;
};

// Runs the message loop, as a plug-in host's message thread does, for this long.
void runMessageLoop (double seconds)
{
    std::atomic<bool> done { false };
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [&done] { done = true; });
    while (! done)
        juce::detail::dispatchNextMessageOnSystemQueue (false);
}

struct Case
{
    const char* name;
    int width; // 0: no window
    bool on;
};

struct Figures
{
    double message = 1.0e9, otherThreads = 1.0e9, audio = 1.0e9, xServer = 1.0e9;
    double wakes = 1.0e9, xWakes = 1.0e9; // per second: this process's threads, the X server's
    std::string threads; // the other threads' shares, by name (the audio thread among them)
};

Figures runCase (const Case& c, const juce::String& model, double settleSeconds, double seconds, int xServer)
{
    sorvanta::SorvantaProcessor processor;
    auto& parameters = processor.parameters;
    parameters.getParameter (sorvanta::ParamID::model)
        ->setValueNotifyingHost ((float) juce::jmax (0, juce::StringArray { "J60", "CEX", "CLONE", "DIMD" }.indexOf (model)) / 3.0f);
    parameters.getParameter (sorvanta::ParamID::on)->setValueNotifyingHost (c.on ? 1.0f : 0.0f);
    processor.setEditorSize (juce::jmax (450, c.width), juce::jmax (450, c.width) * 350 / 900);
    processor.prepareToPlay (sampleRate, blockSize);

    // The editor in a top-level window of its own, as a host's plug-in window holds it: the
    // formats' wrappers around an editor are opaque.
    juce::Component hostWindow;
    hostWindow.setOpaque (true);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (c.width > 0)
    {
        editor.reset (processor.createEditor());
        hostWindow.setBounds (editor->getLocalBounds());
        hostWindow.addAndMakeVisible (*editor);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
    }

    Figures f;
    {
        AudioThread audio (processor);
        // Switched off, the display takes a few seconds to fade to its still picture.
        runMessageLoop (c.on ? settleSeconds : juce::jmax (settleSeconds, 5.0));

        const auto threads0 = otherThreadSeconds();
        const double message0 = threadSeconds(), process0 = processSeconds(), x0 = processSecondsOf (xServer);
        const long long wakes0 = timesScheduled ((int) getpid()), xWakes0 = xServer > 0 ? timesScheduled (xServer) : 0;
        audio.startMeasuring();
        runMessageLoop (seconds);
        const double audioCpu = audio.stopMeasuring();
        const double message1 = threadSeconds(), process1 = processSeconds(), x1 = processSecondsOf (xServer);
        f.wakes = (double) (timesScheduled ((int) getpid()) - wakes0) / seconds;
        f.xWakes = xServer > 0 ? (double) (timesScheduled (xServer) - xWakes0) / seconds : 0.0;
        for (const auto& [name, cpu] : otherThreadSeconds())
            if (const auto before = threads0.find (name); before != threads0.end() && cpu - before->second > 0.0)
                f.threads += " " + name + " " + juce::String (100.0 * (cpu - before->second) / seconds, 2).toStdString() + " %";

        f.message = (message1 - message0) / seconds;
        f.audio = audioCpu / seconds;
        f.otherThreads = juce::jmax (0.0, (process1 - process0) - (message1 - message0) - audioCpu) / seconds;
        f.xServer = xServer > 0 ? (x1 - x0) / seconds : 0.0;
    }

    if (editor != nullptr)
    {
        hostWindow.removeFromDesktop();
        hostWindow.removeChildComponent (editor.get());
        editor.reset();
    }
    return f;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 8.0, settle = 2.0;
    int rounds = 2;
    juce::String model = "CEX", only;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--seconds")
            seconds = juce::jmax (1.0, value.getDoubleValue());
        else if (option == "--settle")
            settle = juce::jmax (0.5, value.getDoubleValue());
        else if (option == "--rounds")
            rounds = juce::jmax (1, value.getIntValue());
        else if (option == "--model")
            model = value.toUpperCase();
        else if (option == "--only")
            only = value;
        else
        {
            std::fprintf (stderr, "usage: %s [--seconds S] [--settle S] [--rounds N] [--model J60|CEX|CLONE|DIMD] [--only CASE]\n", argv[0]);
            return 2;
        }
    }

    // Before any other X call: the framework reaches the display from more than one thread.
    XInitThreads();
    juce::ScopedJuceInitialiser_GUI framework;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::fprintf (stderr, "no X display: run it under xvfb-run\n");
        return 1;
    }
    XSetErrorHandler (ignoreXError);

    const int xServer = findXServer();
    if (xServer <= 0)
        std::fprintf (stderr, "the X server's process was not found: its column stays 0\n");

    const Case cases[] = { { "closed", 0, true },
                           { "open 900 x 350", 900, true },
                           { "open 1800 x 700", 1800, true },
                           { "at rest 900 x 350", 900, false },
                           { "at rest 1800 x 700", 1800, false } };
    std::vector<Figures> best (std::size (cases));
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < std::size (cases); ++i)
        {
            if (only.isNotEmpty() && only != cases[i].name)
                continue;
            const auto f = runCase (cases[i], model, settle, seconds, xServer);
            auto& b = best[i];
            b.message = std::min (b.message, f.message);
            b.otherThreads = std::min (b.otherThreads, f.otherThreads);
            b.audio = std::min (b.audio, f.audio);
            b.xServer = std::min (b.xServer, f.xServer);
            b.wakes = std::min (b.wakes, f.wakes);
            b.xWakes = std::min (b.xWakes, f.xWakes);
            std::fprintf (stderr, "round %d, %s: message %.2f %%, other threads %.2f %%, audio %.2f %%, X %.2f %%, "
                                  "wakes %.0f/s, X wakes %.0f/s (threads:%s)\n",
                          r + 1, cases[i].name, 100.0 * f.message, 100.0 * f.otherThreads, 100.0 * f.audio,
                          100.0 * f.xServer, f.wakes, f.xWakes, f.threads.c_str());
        }

    // Per case, % of one core: the smallest of the rounds.
    // (With --only, the closed window is not measured: "window" is then the case's whole cost.)
    const auto& closed = best[0];
    const bool closedRan = closed.message < 1.0e9;
    const double closedWindow = closedRan ? closed.message + closed.otherThreads + closed.xServer : 0.0;
    std::printf ("%s, 48 kHz, blocks of 512, %d rounds of %.0f s: %% of one core\n", model.toRawUTF8(), rounds, seconds);
    std::printf ("%-20s %8s %8s %8s %8s %8s %8s %8s\n", "case", "message", "others", "audio", "X", "window", "wakes/s", "X wk/s");
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& b = best[i];
        if (b.message >= 1.0e9)
            continue;
        const double window = b.message + b.otherThreads + b.xServer - closedWindow;
        std::printf ("%-20s %8.2f %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f\n", cases[i].name, 100.0 * b.message,
                     100.0 * b.otherThreads, 100.0 * b.audio, 100.0 * b.xServer, 100.0 * window, b.wakes, b.xWakes);
    }
    return 0;
}
