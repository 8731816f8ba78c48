// The built LV2 bundle talked to through its atom ports with patch messages: the plug-in still
// takes patch:Set for its parameters and reports their values at start, after a restore and
// when asked, for a host (or a project) that knew the parameters as patch properties.

#include "LilvHost.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace sorvanta::lv2host;

namespace
{
const std::string pluginUri = "https://narvo.audio/plugins/sorvanta";
std::string property (const char* id) { return pluginUri + ":" + id; }

struct Expected
{
    const char* id;
    float value; // in the units the bundle declares: choice index, switch 0/1, 0..1
};

const Expected defaults[] = {
    { "On", 1.0f },    { "Model", 1.0f }, { "Voice", 0.0f },   { "Depth", 0.5f },
    { "Speed", 0.49514228f }, { "Sync", 0.0f }, { "Vintage", 0.0f }, { "Mix", 1.0f },
};

// Far from every default: DIMD, voice 3, off, synchronised, vintage.
const Expected changed[] = {
    { "On", 0.0f },     { "Model", 3.0f }, { "Voice", 2.0f },   { "Depth", 0.8125f },
    { "Speed", 0.25f }, { "Sync", 1.0f },  { "Vintage", 1.0f }, { "Mix", 0.375f },
};

constexpr size_t numParameters = std::size (defaults);

constexpr double rate = 48000.0;
// 750 samples at 48 kHz last exactly 2^-6 s, and half of it 2^-7 s: every position a host
// computes from such lengths is exact, so two hosts that cut the time differently agree.
constexpr int announced = 750;

class Lv2Host : public testing::Test
{
protected:
    World world { SORVANTA_LV2_BUNDLE };

    void SetUp() override { ASSERT_NE (world.plugin(), nullptr) << "no plug-in in " << SORVANTA_LV2_BUNDLE; }

    // One block of silence; returns what the plug-in reported in it.
    static PatchSets idle (Instance& instance, int n = announced)
    {
        std::vector<float> zeros ((size_t) n, 0.0f), sink ((size_t) n);
        return instance.run (zeros.data(), zeros.data(), sink.data(), sink.data(), n);
    }

    static void expectReports (const PatchSets& sets, const Expected (&table)[numParameters])
    {
        EXPECT_EQ (sets.size(), numParameters);
        for (const auto& row : table)
        {
            SCOPED_TRACE (row.id);
            ASSERT_EQ (sets.count (property (row.id)), 1u);
            EXPECT_NEAR (sets.find (property (row.id))->second, row.value, 1.0e-6f);
        }
    }
};
} // namespace

TEST_F (Lv2Host, FirstRunReportsEveryParameterAtItsDeclaredDefault)
{
    // The parameters are declared as control ports, in the order of the table.
    const auto declared = world.parameterPorts();
    ASSERT_EQ (declared.size(), numParameters);

    Instance instance (world, rate, announced);
    ASSERT_TRUE (instance.isValid());
    const auto first = idle (instance);
    expectReports (first, defaults);

    // The values are the ones the description declares, in its units and within its range.
    for (size_t i = 0; i < declared.size(); ++i)
    {
        const auto& p = declared[i];
        const auto uri = property (defaults[i].id);
        SCOPED_TRACE (uri);
        ASSERT_EQ (first.count (uri), 1u);
        const float reported = first.find (uri)->second;
        EXPECT_EQ (reported, p.defaultValue);
        EXPECT_GE (reported, p.minimum);
        EXPECT_LE (reported, p.maximum);
    }

    // Then only changes: a host that sends nothing hears nothing.
    EXPECT_TRUE (idle (instance).empty());
}

TEST_F (Lv2Host, RestoredValuesReachTheHostChangedOrNot)
{
    Instance source (world, rate, announced);
    ASSERT_TRUE (source.isValid());
    idle (source);
    for (const auto& row : changed)
        source.sendPatchSet (property (row.id), row.value);
    idle (source);
    LilvState* state = source.saveState();
    ASSERT_NE (state, nullptr);

    // A project opened into a fresh instance, restored before it first runs (as a host loading
    // a session does) and into one that has been running.
    Instance opened (world, rate, announced);
    Instance running (world, rate, announced);
    ASSERT_TRUE (opened.isValid() && running.isValid());
    opened.restoreState (state);
    expectReports (idle (opened), changed);

    idle (running);
    running.restoreState (state);
    expectReports (idle (running), changed);

    // Restoring the same values again changes nothing, and the host still hears every one:
    // it may have lost them when it reopened the session.
    running.restoreState (state);
    expectReports (idle (running), changed);
    lilv_state_free (state);
}

TEST_F (Lv2Host, PatchGetIsAnsweredWithTheCurrentValues)
{
    Instance instance (world, rate, announced);
    ASSERT_TRUE (instance.isValid());
    idle (instance);
    instance.sendPatchSet (property ("Depth"), 0.25f);
    instance.sendPatchSet (property ("Model"), 2.0f);
    idle (instance);

    instance.sendPatchGet();
    const Expected current[] = {
        { "On", 1.0f },    { "Model", 2.0f }, { "Voice", 0.0f },   { "Depth", 0.25f },
        { "Speed", 0.49514228f }, { "Sync", 0.0f }, { "Vintage", 0.0f }, { "Mix", 1.0f },
    };
    expectReports (idle (instance), current);

    instance.sendPatchGet (property ("Depth"));
    const auto one = idle (instance);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one.begin()->first, property ("Depth"));
    EXPECT_FLOAT_EQ (one.begin()->second, 0.25f);

    instance.sendPatchGet (pluginUri + ":NoSuchParameter");
    EXPECT_TRUE (idle (instance).empty());
}

TEST_F (Lv2Host, PatchSetChangesTheSound)
{
    constexpr int blocks = 8; // 125 ms: long past the 10 ms on/off ramp
    const Signal input (blocks * announced, rate);
    std::vector<float> plainL (input.left.size()), plainR (input.left.size()), offL (input.left.size()),
        offR (input.left.size());

    Instance plain (world, rate, announced), switchedOff (world, rate, announced);
    ASSERT_TRUE (plain.isValid() && switchedOff.isValid());
    switchedOff.sendPatchSet (property ("On"), 0.0f);
    for (int b = 0; b < blocks; ++b)
    {
        const size_t at = (size_t) (b * announced);
        plain.run (&input.left[at], &input.right[at], &plainL[at], &plainR[at], announced);
        const auto reports = switchedOff.run (&input.left[at], &input.right[at], &offL[at], &offR[at], announced);
        if (b == 0) // it reports where it stands, the host's own value included
        {
            ASSERT_EQ (reports.count (property ("On")), 1u);
            EXPECT_FLOAT_EQ (reports.find (property ("On"))->second, 0.0f);
        }
    }

    // Switched off, the last block is the dry input to the bit; running, it is a chorus.
    const size_t last = (size_t) ((blocks - 1) * announced);
    int plainDiffers = 0;
    for (size_t i = last; i < input.left.size(); ++i)
    {
        ASSERT_EQ (offL[i], input.left[i]) << i;
        ASSERT_EQ (offR[i], input.right[i]) << i;
        plainDiffers += plainL[i] != input.left[i] ? 1 : 0;
    }
    EXPECT_GT (plainDiffers, announced / 2);
}

// A host that runs more samples than the block length it announced gets the same audio as one
// that keeps to it, tempo-synchronised modulation included (that such runs take no memory from
// the heap is counted in tests/realtime, Lv2PortAllocation).
// A looping host gives the jump back to the loop's start as a position at the frame where it
// happens; the pieces follow it, as the blocks of a host that keeps to its word and ends a
// block where the loop ends.
TEST_F (Lv2Host, BlocksLongerThanAnnouncedSoundAsAnnouncedBlocks)
{
    struct Case
    {
        const char* name;
        int hostBlock;
        bool looping;
    };
    const Case cases[] = { { "three times", 3 * announced, false },
                           { "three and a half times", 3 * announced + announced / 2, false },
                           { "three times, looping", 3 * announced, true },
                           { "three and a half times, looping", 3 * announced + announced / 2, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr int longBlocks = 12;
        const int total = longBlocks * c.hostBlock;
        const Signal input (total, rate);
        std::vector<float> longL ((size_t) total), longR ((size_t) total), keptL ((size_t) total), keptR ((size_t) total);

        Instance longHost (world, rate, announced), keptHost (world, rate, announced);
        ASSERT_TRUE (longHost.isValid() && keptHost.isValid());
        for (auto* host : { &longHost, &keptHost })
        {
            host->sendPatchSet (property ("Sync"), 1.0f);
            host->sendPatchSet (property ("Speed"), 0.875f); // 1/16 notes: a fast, position-locked LFO
            host->sendPatchSet (property ("Model"), 3.0f);
            host->sendPatchSet (property ("Depth"), 1.0f);
        }

        constexpr float bpm = 120.0f;
        const double startBeat = 5.25;
        // The loop ends 6375 samples after the start, halfway through a piece, and then every
        // 12375 samples: whole samples and binary fractions of a beat throughout.
        const double loopStart = 5.0, loopEnd = 5.515625;
        auto beatAt = [&] (int sample)
        {
            const double beat = startBeat + (double) sample / rate * bpm / 60.0;
            return ! c.looping || beat < loopEnd ? beat : loopStart + std::fmod (beat - loopEnd, loopEnd - loopStart);
        };
        auto samplesToLoopEnd = [&] (int sample)
        {
            return c.looping ? (int) std::lround ((loopEnd - beatAt (sample)) * rate * 60.0 / bpm)
                             : std::numeric_limits<int>::max();
        };

        int loopEnds = 0;
        for (int start = 0; start < total; start += c.hostBlock)
        {
            longHost.sendPosition (beatAt (start), bpm, true);
            if (c.looping)
                for (int at = start + samplesToLoopEnd (start); at < start + c.hostBlock; at += samplesToLoopEnd (at))
                    longHost.sendPosition (loopStart, bpm, true, at - start);
            longHost.run (&input.left[(size_t) start], &input.right[(size_t) start], &longL[(size_t) start],
                          &longR[(size_t) start], c.hostBlock);

            for (int piece = start, n = 0; piece < start + c.hostBlock; piece += n)
            {
                n = std::min ({ announced, start + c.hostBlock - piece, samplesToLoopEnd (piece) });
                loopEnds += n == samplesToLoopEnd (piece) ? 1 : 0;
                keptHost.sendPosition (beatAt (piece), bpm, true);
                keptHost.run (&input.left[(size_t) piece], &input.right[(size_t) piece], &keptL[(size_t) piece],
                              &keptR[(size_t) piece], n);
            }
        }
        if (c.looping)
            ASSERT_GE (loopEnds, 2); // the case passes the loop's end more than once

        for (int i = 0; i < total; ++i)
        {
            ASSERT_EQ (longL[(size_t) i], keptL[(size_t) i]) << "sample " << i;
            ASSERT_EQ (longR[(size_t) i], keptR[(size_t) i]) << "sample " << i;
        }
    }
}
