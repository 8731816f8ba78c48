// The built VST3 module through the SDK's interfaces, as a host reads and drives it.

#include "BareVst3Host.h"
#include "processor/presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace sorvanta::vst3host;

namespace
{
struct ListedParameter
{
    const char* title;
    bool isList;
    int32 stepCount;
    std::vector<std::string> texts; // one per step, for lists
};

// Our parameters in their order; the host-bypass switch and the program choice follow them.
const ListedParameter listedParameters[] = {
    { "ON", true, 1, { "Off", "On" } },
    { "MODEL", true, 3, { "J60", "CEX", "CLONE", "DIMD" } },
    { "VOICE", true, 3, { "1", "2", "3", "4" } },
    { "DEPTH", false, 0, {} },
    { "SPEED", false, 0, {} },
    { "SYNC", true, 1, { "Off", "On" } },
    { "VINTAGE", true, 1, { "Off", "On" } },
    { "MIX", false, 0, {} },
};
constexpr int32 numListed = (int32) std::size (listedParameters);

class Vst3Host : public testing::Test
{
protected:
    Module module { SORVANTA_VST3_BUNDLE };

    void SetUp() override { ASSERT_TRUE (module.factory() != nullptr) << module.error(); }
};
} // namespace

// Hosts offer a parameter's texts as a menu only when it carries the list flag.
TEST_F (Vst3Host, ChoiceParametersAreListsWithTheirStepsAndTexts)
{
    Plugin plugin (module);
    ASSERT_TRUE (plugin.isValid());
    auto& controller = *plugin.controller;
    ASSERT_EQ (controller.getParameterCount(), numListed + 2);

    for (int32 i = 0; i < numListed; ++i)
    {
        const auto& row = listedParameters[i];
        SCOPED_TRACE (row.title);
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller.getParameterInfo (i, info), kResultOk);
        EXPECT_EQ (toAscii (info.title), row.title);
        EXPECT_EQ ((info.flags & Vst::ParameterInfo::kIsList) != 0, row.isList);
        EXPECT_NE (info.flags & Vst::ParameterInfo::kCanAutomate, 0);
        EXPECT_EQ (info.flags & Vst::ParameterInfo::kIsBypass, 0);
        EXPECT_EQ (info.stepCount, row.stepCount);

        for (int32 step = 0; step < (int32) row.texts.size(); ++step)
        {
            Vst::String128 text {};
            ASSERT_EQ (controller.getParamStringByValue (info.id, (double) step / info.stepCount, text), kResultOk);
            EXPECT_EQ (toAscii (text), row.texts[(size_t) step]);
        }
    }

    // The host-bypass switch stays what hosts know it as.
    Vst::ParameterInfo bypass {};
    ASSERT_EQ (controller.getParameterInfo (numListed, bypass), kResultOk);
    EXPECT_EQ (toAscii (bypass.title), "Bypass");
    EXPECT_NE (bypass.flags & Vst::ParameterInfo::kIsBypass, 0);
    EXPECT_EQ (bypass.flags & Vst::ParameterInfo::kIsList, 0);
    EXPECT_EQ (bypass.stepCount, 1);

    // Last, the choice of program, one step per factory preset.
    Vst::ParameterInfo program {};
    ASSERT_EQ (controller.getParameterInfo (numListed + 1, program), kResultOk);
    EXPECT_EQ (toAscii (program.title), "Program");
    EXPECT_NE (program.flags & Vst::ParameterInfo::kIsProgramChange, 0);
    EXPECT_EQ (program.stepCount, sorvanta::numFactoryPresets - 1);
}

// Hosts list the factory presets from the controller's program list and choose one through its
// program-change parameter; the component then holds the preset's values, as it saves them.
TEST_F (Vst3Host, ProgramListNamesTheFactoryPresetsAndChoosingOneSetsItsValues)
{
    using sorvanta::factoryPresets;
    using sorvanta::numFactoryPresets;

    Plugin plugin (module);
    ASSERT_TRUE (plugin.isValid());
    const auto units = queryAs<Vst::IUnitInfo> (plugin.controller.get());
    ASSERT_TRUE (units);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultTrue);
    EXPECT_EQ (list.programCount, numFactoryPresets);
    Vst::UnitInfo root {};
    ASSERT_EQ (units->getUnitInfo (0, root), kResultTrue);
    EXPECT_EQ (root.id, Vst::kRootUnitId);
    EXPECT_EQ (root.programListId, list.id);

    std::optional<Vst::ParamID> programId;
    for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (plugin.controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            EXPECT_FALSE (programId) << "one program parameter";
            programId = info.id;
            EXPECT_EQ (info.unitId, root.id);
        }
    }
    ASSERT_TRUE (programId);

    const auto step = 1.0 / (numFactoryPresets - 1);
    for (int32 i = 0; i < numFactoryPresets; ++i)
    {
        Vst::String128 name {};
        ASSERT_EQ (units->getProgramName (list.id, i, name), kResultTrue);
        EXPECT_EQ (toAscii (name), factoryPresets()[(size_t) i].name);
        Vst::String128 text {};
        ASSERT_EQ (plugin.controller->getParamStringByValue (*programId, i * step, text), kResultOk);
        EXPECT_EQ (toAscii (text), factoryPresets()[(size_t) i].name);
    }
    Vst::String128 beyond {};
    EXPECT_NE (units->getProgramName (list.id, numFactoryPresets, beyond), kResultTrue);

    // From the last program to the first, so that every choice is a change.
    for (int32 i = numFactoryPresets - 1; i >= 0; --i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        plugin.controller->setParamNormalized (*programId, i * step);
        const auto saved = plugin.savedValues();
        const std::pair<const char*, double> expected[] = {
            { "On", preset.on ? 1.0 : 0.0 }, { "Model", modelIndex (preset.model) },   { "Voice", preset.voice },
            { "Depth", preset.depth },       { "Speed", preset.speed },   { "Sync", preset.sync ? 1.0 : 0.0 },
            { "Vintage", preset.vintage ? 1.0 : 0.0 }, { "Mix", preset.mix },
        };
        for (const auto& [id, value] : expected)
        {
            ASSERT_EQ (saved.count (id), 1u) << id;
            EXPECT_FLOAT_EQ ((float) saved.at (id), (float) value) << id;
        }
    }
}

// A host that sends more samples than it announced in setupProcessing must not corrupt memory
// (the sanitizer build runs this) and gets the same audio as a host that keeps to its word,
// tempo-synchronised modulation included. When the host loops, the pieces follow the loop as a
// host keeping to its word does: it ends a block where the loop ends and starts the next from
// the loop's start. Both hosts report the loop.
TEST_F (Vst3Host, BlocksLongerThanAnnouncedSoundAsAnnouncedBlocks)
{
    constexpr double rate = 48000.0;
    // 750 samples at 48 kHz last exactly 2^-6 s, half of it 2^-7 s: every position computed
    // from such lengths is exact, so two hosts that cut the time differently agree.
    constexpr int announced = 750;
    constexpr double tempo = 120.0, startBeat = 5.25;
    // The loop ends 6375 samples after the start, halfway through a piece, and then every
    // 12375 samples: whole samples, and binary fractions of a beat, as above.
    constexpr double loopStart = 5.0, loopEnd = 5.515625;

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
        Plugin longHost (module), keptHost (module);
        ASSERT_TRUE (longHost.isValid() && keptHost.isValid());
        ASSERT_TRUE (longHost.prepare (rate, announced));
        ASSERT_TRUE (keptHost.prepare (rate, announced));

        // Synchronised 1/16 notes on the deepest model: the position decides every sample.
        const auto sync = longHost.idOf ("SYNC"), speed = longHost.idOf ("SPEED"), model = longHost.idOf ("MODEL"),
                   depth = longHost.idOf ("DEPTH");
        ASSERT_TRUE (sync && speed && model && depth);
        const std::vector<std::pair<Vst::ParamID, double>> settings { { *sync, 1.0 }, { *speed, 0.875 }, { *model, 1.0 }, { *depth, 1.0 } };

        // The position `sample` samples after the start of playback, with every pass through the loop.
        auto beatAt = [&] (int sample)
        {
            const double beat = startBeat + (double) sample / rate * tempo / 60.0;
            return ! c.looping || beat < loopEnd ? beat : loopStart + std::fmod (beat - loopEnd, loopEnd - loopStart);
        };
        auto samplesToLoopEnd = [&] (int sample)
        {
            return c.looping ? (int) std::lround ((loopEnd - beatAt (sample)) * rate * 60.0 / tempo)
                             : std::numeric_limits<int>::max();
        };
        auto contextAt = [&] (int sample)
        {
            Vst::ProcessContext context {};
            context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid
                            | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid
                            | Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kContTimeValid
                            | (c.looping ? Vst::ProcessContext::kCycleActive : 0);
            context.sampleRate = rate;
            context.tempo = tempo;
            context.timeSigNumerator = 4;
            context.timeSigDenominator = 4;
            context.projectTimeSamples = sample;
            context.continousTimeSamples = sample;
            context.projectTimeMusic = beatAt (sample);
            context.barPositionMusic = std::floor (context.projectTimeMusic / 4.0) * 4.0;
            context.cycleStartMusic = loopStart;
            context.cycleEndMusic = loopEnd;
            return context;
        };

        constexpr int longBlocks = 12;
        const int total = longBlocks * c.hostBlock;
        std::vector<float> inL ((size_t) total), inR ((size_t) total);
        for (int i = 0; i < total; ++i)
        {
            inL[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * i / rate);
            inR[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 660.0 * i / rate);
        }
        std::vector<float> longL ((size_t) total), longR ((size_t) total), keptL ((size_t) total), keptR ((size_t) total);

        int loopEnds = 0;
        for (int start = 0; start < total; start += c.hostBlock)
        {
            const auto changes = start == 0 ? settings : std::vector<std::pair<Vst::ParamID, double>> {};
            auto context = contextAt (start);
            ASSERT_TRUE (longHost.process (&inL[(size_t) start], &inR[(size_t) start], &longL[(size_t) start],
                                           &longR[(size_t) start], c.hostBlock, changes, &context));

            for (int piece = start, n = 0; piece < start + c.hostBlock; piece += n)
            {
                n = std::min ({ announced, start + c.hostBlock - piece, samplesToLoopEnd (piece) });
                loopEnds += n == samplesToLoopEnd (piece) ? 1 : 0;
                auto pieceContext = contextAt (piece);
                ASSERT_TRUE (keptHost.process (&inL[(size_t) piece], &inR[(size_t) piece], &keptL[(size_t) piece],
                                               &keptR[(size_t) piece], n, piece == start ? changes : decltype (changes) {},
                                               &pieceContext));
            }
        }
        if (c.looping)
            ASSERT_GE (loopEnds, 2); // the case passes the loop's end more than once

        int differing = 0;
        for (int i = 0; i < total; ++i)
        {
            ASSERT_EQ (longL[(size_t) i], keptL[(size_t) i]) << "sample " << i;
            ASSERT_EQ (longR[(size_t) i], keptR[(size_t) i]) << "sample " << i;
            differing += longL[(size_t) i] != inL[(size_t) i] ? 1 : 0;
        }
        EXPECT_GT (differing, total / 2); // it is a chorus, not a copy of the input
    }
}

namespace
{
// A stereo chord, the same for every host in a comparison.
std::vector<float> chord (int n, double rate, double detune)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        out[(size_t) i] = (float) (0.2 * std::sin (2.0 * M_PI * 220.0 * detune * t) + 0.15 * std::sin (2.0 * M_PI * 277.2 * t)
                                   + 0.1 * std::sin (2.0 * M_PI * 329.6 * t));
    }
    return out;
}

std::string textOf (Vst::IEditController& controller, Vst::ParamID id, double normalised)
{
    Vst::String128 text {};
    if (controller.getParamStringByValue (id, normalised, text) != kResultOk)
        return "(no text)";
    return toAscii (text);
}
} // namespace

// A host, script or modulator that divides by zero sends NaN or an infinity. Whether it comes
// with a block or through the controller, every parameter keeps its value, the sound is the one
// a host that never sent it hears, and no text shows a number the parameter never held.
TEST_F (Vst3Host, NonFiniteValuesChangeNoParameterAndTheSoundStaysWet)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256, blocks = 24;
    const auto left = chord (block * blocks, rate, 1.0), right = chord (block * blocks, rate, 1.003);

    Plugin plain (module), poisoned (module);
    ASSERT_TRUE (plain.isValid() && poisoned.isValid());
    std::map<std::string, Vst::ParamID> ids;
    for (const auto& row : listedParameters)
    {
        const auto id = plain.idOf (row.title);
        ASSERT_TRUE (id.has_value()) << row.title;
        ids[row.title] = *id;
    }

    // DIMD, deep and slow, 70 % wet: far from every parameter's default.
    const std::vector<std::pair<Vst::ParamID, double>> settings {
        { ids["MODEL"], 1.0 }, { ids["DEPTH"], 0.8 }, { ids["SPEED"], 0.3 }, { ids["MIX"], 0.7 }, { ids["VOICE"], 1.0 / 3.0 },
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<std::pair<Vst::ParamID, double>> garbage;
    for (const auto& row : listedParameters)
        garbage.emplace_back (ids[row.title], garbage.size() % 3 == 0 ? nan : (garbage.size() % 3 == 1 ? inf : -inf));

    // Before playback the controller passes values on to the processor: it is told NaN too.
    ASSERT_TRUE (poisoned.prepare (rate, block));
    ASSERT_TRUE (plain.prepare (rate, block));
    for (const auto& [id, value] : settings)
    {
        plain.controller->setParamNormalized (id, value);
        poisoned.controller->setParamNormalized (id, value);
    }
    for (const auto& [id, value] : garbage)
        poisoned.controller->setParamNormalized (id, value);

    std::vector<float> outPlain ((size_t) block * 2), outPoisoned ((size_t) block * 2);
    for (int b = 0; b < blocks; ++b)
    {
        const size_t at = (size_t) (b * block);
        const auto changes = b == 0 ? settings : std::vector<std::pair<Vst::ParamID, double>> {};
        auto poison = changes;
        if (b % 4 == 1)
            poison = garbage;
        ASSERT_TRUE (plain.process (&left[at], &right[at], outPlain.data(), outPlain.data() + block, block, changes, nullptr));
        ASSERT_TRUE (poisoned.process (&left[at], &right[at], outPoisoned.data(), outPoisoned.data() + block, block, poison, nullptr));
        for (int i = 0; i < 2 * block; ++i)
            ASSERT_EQ (outPoisoned[(size_t) i], outPlain[(size_t) i]) << "block " << b << ", sample " << i % block;
    }

    // The last block is wet: it differs from the dry input.
    double difference = 0.0;
    for (int i = 0; i < block; ++i)
        difference += std::abs (outPoisoned[(size_t) i] - left[(size_t) ((blocks - 1) * block + i)]);
    EXPECT_GT (difference / block, 1.0e-3);

    const auto saved = poisoned.savedValues();
    EXPECT_EQ (saved.at ("Model"), 3.0);
    EXPECT_FLOAT_EQ ((float) saved.at ("Depth"), 0.8f);
    EXPECT_FLOAT_EQ ((float) saved.at ("Speed"), 0.3f);
    EXPECT_FLOAT_EQ ((float) saved.at ("Mix"), 0.7f);
    EXPECT_EQ (saved.at ("On"), 1.0);
    for (const auto& row : listedParameters)
    {
        SCOPED_TRACE (row.title);
        EXPECT_TRUE (std::isfinite (poisoned.controller->getParamNormalized (ids[row.title])));
        for (const double value : { nan, inf, -inf })
            EXPECT_EQ (textOf (*poisoned.controller, ids[row.title], value).find ("2147483648"), std::string::npos);
    }
}
