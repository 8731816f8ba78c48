// Transitions must not click. Under a steady sine input, the largest sample-to-sample step of
// the output during each transition is compared with the largest step the same settings give
// in steady state, before and after.
//
// Why a factor of 1.5 is the bound: a cross-fade (1 - f) a + f b moves by
// (1 - f) a' + f b' + f' (b - a) per sample. The first two terms never exceed the larger steady
// step; the last is the fade's slope (at most 1.5 / 576 per sample for a 12 ms smoothstep at
// 48 kHz, the same for the 10 ms on/off ramp within a factor 1.2) times a difference of at most
// twice the signal level, which is under 20 % of a 440 Hz sine's own step at that level. A true
// discontinuity (switching without a fade, a reset delay line, a jump of the delay time) gives
// steps of ten times the steady one or more.

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sorvanta;
using namespace sorvanta::testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr float allowedFactor = 1.5f;

float largestStep (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float largest = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = std::max (from, 1); i < to; ++i)
            largest = std::max (largest, std::abs (audio.getSample (c, i) - audio.getSample (c, i - 1)));
    return largest;
}

struct Transition
{
    const char* what;
    std::function<void (SorvantaProcessor&)> before; // the steady settings
    std::function<void (SorvantaProcessor&)> change; // applied between two blocks
    bool bypassedBefore = false;
    bool bypassedAfter = false;
};
} // namespace

TEST (Clicks, NoTransitionStepsFurtherThanTheSteadySignal)
{
    auto nothing = [] (SorvantaProcessor&) {};
    auto set = [] (const char* id, float value) { return [=] (SorvantaProcessor& p) { setParameter (p, id, value); }; };
    auto both = [] (std::function<void (SorvantaProcessor&)> a, std::function<void (SorvantaProcessor&)> b)
    { return [=] (SorvantaProcessor& p) { a (p); b (p); }; };

    const Transition transitions[] = {
        { "model J60 to DIMD", nothing, set (ParamID::model, 3.0f) },
        { "model CEX to CLONE", set (ParamID::model, 1.0f), set (ParamID::model, 2.0f) },
        { "vintage on", nothing, set (ParamID::vintage, 1.0f) },
        { "vintage off on DIMD", both (set (ParamID::model, 3.0f), set (ParamID::vintage, 1.0f)), set (ParamID::vintage, 0.0f) },
        { "On off", nothing, set (ParamID::on, 0.0f) },
        { "On on", set (ParamID::on, 0.0f), set (ParamID::on, 1.0f) },
        { "host bypass in", nothing, nothing, false, true },
        { "host bypass out", nothing, nothing, true, false },
        { "sync on", set (ParamID::speed, 0.5f), set (ParamID::sync, 1.0f) },
        { "sync off", both (set (ParamID::speed, 0.5f), set (ParamID::sync, 1.0f)), set (ParamID::sync, 0.0f) },
        { "depth 0 to 100", set (ParamID::depth, 0.0f), set (ParamID::depth, 1.0f) },
        { "depth 100 to 0 on CEX", both (set (ParamID::model, 1.0f), set (ParamID::depth, 1.0f)), set (ParamID::depth, 0.0f) },
        { "speed slowest to fastest", set (ParamID::speed, 0.0f), set (ParamID::speed, 1.0f) },
        { "speed fastest to slowest on CLONE", both (set (ParamID::model, 2.0f), set (ParamID::speed, 1.0f)), set (ParamID::speed, 0.0f) },
        { "mix 100 to 0 on DIMD", set (ParamID::model, 3.0f), set (ParamID::mix, 0.0f) },
        { "mix 0 to 100 on J60", both (set (ParamID::model, 0.0f), set (ParamID::mix, 0.0f)), set (ParamID::mix, 1.0f) },
        { "voice 1 to 4 on DIMD", set (ParamID::model, 3.0f), set (ParamID::voice, 3.0f) },
        { "voice 1 to 2 on J60", set (ParamID::model, 0.0f), set (ParamID::voice, 1.0f) },
    };

    const int steadyLength = 375 * block; // 2 s, in whole blocks so the change falls between two

    const int transitionLength = (int) (1.0 * rate);
    const int total = 2 * steadyLength + transitionLength;
    const auto input = makeSines (total, rate);

    for (const auto& t : transitions)
    {
        SCOPED_TRACE (t.what);
        SorvantaProcessor p;
        FakePlayHead playHead; // 120 bpm, playing: sync locks to it
        p.setPlayHead (&playHead);
        t.before (p);
        p.prepareToPlay (rate, block);

        auto audio = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += block)
        {
            if (start == steadyLength)
                t.change (p);
            const bool bypassed = start < steadyLength ? t.bypassedBefore : t.bypassedAfter;
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, std::min (block, total - start));
            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            playHead.ppq = *playHead.ppq + block / rate * 2.0; // two quarter notes per second
        }

        // The first half second settles the smoothing and the circuits.
        const float steadyBefore = largestStep (audio, (int) (0.5 * rate), steadyLength);
        const float during = largestStep (audio, steadyLength, steadyLength + transitionLength);
        const float steadyAfter = largestStep (audio, steadyLength + transitionLength, total);
        const float reference = std::max (steadyBefore, steadyAfter);
        ASSERT_GT (reference, 0.01f);
        EXPECT_LE (during, allowedFactor * reference)
            << "steady " << steadyBefore << " / " << steadyAfter << ", during the transition " << during;
    }
}
