#include "dsp/driver/Modulation.h"
#include "processor/DriverProbe.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace sorvanta;
using namespace sorvanta::testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;

double wrapped (double phase) { return phase - std::floor (phase); }

// Phase distance on the circle, in cycles (0 .. 0.5).
double phaseDistance (double a, double b)
{
    const double d = wrapped (a - b);
    return std::min (d, 1.0 - d);
}

struct TempoSync : ::testing::Test
{
    SorvantaProcessor processor;
    DriverProbe probe { processor };
    FakePlayHead head;
    juce::AudioBuffer<float> audio { 2, block };

    void SetUp() override
    {
        setParameter (processor, ParamID::sync, 1.0f);
        setParameter (processor, ParamID::speed, 0.5f); // "1/4": one cycle per beat
        processor.prepareToPlay (rate, block);
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    void processBlockAt (double ppq)
    {
        head.ppq = ppq;
        audio.clear();
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
    }

    double beatsPerBlock (double bpm) const { return block / rate * bpm / 60.0; }
};
} // namespace

TEST_F (TempoSync, RatesFromTempoAndDivision)
{
    struct Case
    {
        bool hasPlayHead;
        double bpm;
        float speed;
        double expectedHz;
    };
    const Case cases[] = {
        { false, 0.0, 0.5f, 2.0 },       // no play head: 120 bpm, one beat
        { false, 0.0, 0.0f, 0.0625 },    // "8/1": 32 beats
        { true, 90.0, 0.5f, 1.5 },
        { true, 90.0, 1.0f, 12.0 },      // "1/32": an eighth of a beat
        { true, 10.0, 0.5f, 20.0 / 60.0 },   // tempo below 20 bpm counts as 20
        { true, 2000.0, 0.5f, 999.0 / 60.0 }, // above 999 as 999
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm, speed " + juce::String (c.speed));
        SorvantaProcessor p;
        FakePlayHead h;
        h.bpm = c.bpm;
        h.playing = false;
        setParameter (p, ParamID::sync, 1.0f);
        setParameter (p, ParamID::speed, c.speed);
        p.setPlayHead (c.hasPlayHead ? &h : nullptr);
        p.prepareToPlay (rate, block);
        juce::AudioBuffer<float> b (2, block);
        b.clear();
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
        EXPECT_NEAR (p.getDisplayRateHz(), c.expectedHz, 1e-4);
        p.setPlayHead (nullptr);
    }
}

TEST_F (TempoSync, NoPlayHeadOrStoppedHostRunsFree)
{
    for (const bool withStoppedHost : { false, true })
    {
        SorvantaProcessor p;
        FakePlayHead h;
        h.playing = false;
        h.ppq = 7.3;
        setParameter (p, ParamID::sync, 1.0f);
        setParameter (p, ParamID::speed, 0.5f);
        p.setPlayHead (withStoppedHost ? &h : nullptr);
        p.prepareToPlay (rate, block);
        DriverProbe pr (p);

        juce::AudioBuffer<float> b (2, block);
        juce::MidiBuffer midi;
        double expected = 0.0;
        for (int k = 0; k < 20; ++k)
        {
            b.clear();
            p.processBlock (b, midi);
            expected = wrapped (expected + block * (2.0 / rate));
        }
        EXPECT_NEAR (phaseDistance (pr.lfoPhase(), expected), 0.0, 1e-9);
        EXPECT_FALSE (pr.syncLocked());
        p.setPlayHead (nullptr);
    }
}

TEST_F (TempoSync, LocksAtOnceThenPullsGently)
{
    processor.setPlayHead (&head);
    head.bpm = 120.0;

    // First playing block: the phase jumps to the host's, then advances through the block.
    processBlockAt (3.37);
    const double advance = block * 2.0 / rate;
    EXPECT_NEAR (phaseDistance (probe.lfoPhase(), wrapped (3.37 + advance)), 0.0, 1e-9);
    EXPECT_TRUE (probe.syncLocked());

    // Steady playback whose position drifts a little from ours: each block moves the phase
    // at most 0.002 cycles beyond the free advance, towards the host.
    double ppq = 3.37;
    for (int k = 0; k < 50; ++k)
    {
        ppq += beatsPerBlock (120.0) + 0.0004; // host slightly fast
        const double before = probe.lfoPhase();
        processBlockAt (ppq);
        const double correction = wrapped (probe.lfoPhase() - before - advance + 0.5) - 0.5;
        EXPECT_LE (std::abs (correction), 0.002 + 1e-12) << k;
        EXPECT_GE (correction, 0.0) << k; // towards the host, which is ahead
    }
    // The pull keeps the phase near the host's.
    EXPECT_LT (phaseDistance (probe.lfoPhase(), wrapped (ppq + advance)), 0.01);
}

TEST_F (TempoSync, TransportJumpRelocksAndTheOutputsGlide)
{
    processor.setPlayHead (&head);
    double ppq = 0.0;
    for (int k = 0; k < 10; ++k, ppq += beatsPerBlock (120.0))
        processBlockAt (ppq);
    ASSERT_EQ (probe.lfoOffsetA(), 0.0);
    const float before = processor.getDisplayLfoA();

    // Jump by a quarter cycle: far beyond 0.01 beat from where the host should be.
    processBlockAt (ppq + 0.25);
    EXPECT_NEAR (phaseDistance (probe.lfoPhase(), wrapped (ppq + 0.25 + block * 2.0 / rate)), 0.0, 1e-9);
    EXPECT_NE (probe.lfoOffsetA(), 0.0);

    // Without the glide, output A would now read the new phase's value; it reads close to
    // the old continuation instead.
    const double unhidden = lfoShape (1, probe.lfoPhase());
    EXPECT_GT (std::abs (unhidden - processor.getDisplayLfoA()), 0.3);
    EXPECT_LT (std::abs (processor.getDisplayLfoA() - before), 0.2);

    // The offset decays with a 100 ms time constant.
    const double offset = probe.lfoOffsetA();
    ppq += 0.25 + beatsPerBlock (120.0);
    for (int k = 0; k < 10; ++k, ppq += beatsPerBlock (120.0))
        processBlockAt (ppq);
    EXPECT_NEAR (probe.lfoOffsetA() / offset, std::exp (-1.0), 0.01);
}

TEST_F (TempoSync, SwitchingSyncOffRunsFreeAndOnAgainRelocks)
{
    processor.setPlayHead (&head);
    processBlockAt (1.0);
    ASSERT_TRUE (probe.syncLocked());

    setParameter (processor, ParamID::sync, 0.0f);
    processBlockAt (1.0 + beatsPerBlock (120.0));
    EXPECT_FALSE (probe.syncLocked());
    EXPECT_NEAR (processor.getDisplayRateHz(), freeRunningRateHz (0.5), 1e-5);

    setParameter (processor, ParamID::sync, 1.0f);
    processBlockAt (5.6);
    EXPECT_NEAR (phaseDistance (probe.lfoPhase(), wrapped (5.6 + block * 2.0 / rate)), 0.0, 1e-9);
}
