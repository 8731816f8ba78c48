// The plug-in as a host runs it: the built VST3 loaded through the framework's plug-in
// hosting, wrapper included, per model and voicing at 48 kHz, against the framework's own
// chorus on the same buffer as the yardstick (the same one sorvanta_processor_bench uses).
//
//   build/bench/sorvanta_hosted_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   build/bench/sorvanta_hosted_bench --benchmark_filter=hostedBlockSize --benchmark_repetitions=7
//       --benchmark_enable_random_interleaving=true        (the fixed cost per host block, VST3 and LV2)
//
// Counters and the closing table are those of the processor benchmark, so the two runs can be
// read side by side: the difference is what the wrapper costs.

#include "PluginLoader.h"

#include "BenchCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace
{
using sorvanta::bench::blockSize;
using sorvanta::bench::frameworkChorusYardstick;
using sorvanta::bench::sampleRate;

const char* const modelNames[] = { "J60", "CEX", "CLONE", "DIMD" };

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (64).equalsIgnoreCase (name))
            return param;
    return nullptr;
}

void hostedProcessBlock (benchmark::State& state)
{
    const int model = (int) state.range (0);
    const bool vintage = state.range (1) != 0;

    juce::String error;
    auto plugin = sorvanta::render::loadPlugin (juce::File (SORVANTA_VST3_BUNDLE), sampleRate, blockSize, error);
    if (! plugin)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    auto* modelParam = parameterNamed (*plugin, "MODEL");
    auto* vintageParam = parameterNamed (*plugin, "VINTAGE");
    if (modelParam == nullptr || vintageParam == nullptr)
    {
        state.SkipWithError ("the hosted plug-in has no MODEL or VINTAGE parameter");
        return;
    }
    modelParam->setValueNotifyingHost ((float) model / 3.0f);
    vintageParam->setValueNotifyingHost (vintage ? 1.0f : 0.0f);
    plugin->prepareToPlay (sampleRate, blockSize);

    const auto input = sorvanta::bench::makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Let a model or voicing change finish its cross-fade before timing the steady sound.
    for (int i = 0; i < 40; ++i)
    {
        buffer.makeCopyOf (input, true);
        plugin->processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    sorvanta::bench::reportCounters (state);
    state.SetLabel (std::string (modelNames[model]) + (vintage ? " vintage" : "") + " (VST3)");
}

// The fixed work per host block: J60 through each format (0: VST3, 1: LV2) at blocks of 32, 64
// and 512 samples. ns_per_block less ns_per_sample(512) x the block's samples is what a block
// costs besides its samples.
void hostedBlockSize (benchmark::State& state)
{
    const bool lv2 = state.range (0) != 0;
    const int block = (int) state.range (1);
   #ifdef SORVANTA_LV2_BUNDLE
    const char* bundle = lv2 ? SORVANTA_LV2_BUNDLE : SORVANTA_VST3_BUNDLE;
   #else
    const char* bundle = SORVANTA_VST3_BUNDLE;
    if (lv2)
    {
        state.SkipWithError ("no LV2 bundle in this build");
        return;
    }
   #endif

    juce::String error;
    auto plugin = sorvanta::render::loadPlugin (juce::File (bundle), sampleRate, block, error);
    if (! plugin)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    // The model after preparing: the LV2 host makes its instance there, and a value set before
    // would not reach it (the LV2 rows then played CEX, the default).
    plugin->prepareToPlay (sampleRate, block);
    auto* modelParam = parameterNamed (*plugin, "MODEL");
    if (modelParam == nullptr)
    {
        state.SkipWithError ("the hosted plug-in has no MODEL parameter");
        return;
    }
    modelParam->setValueNotifyingHost (0.0f);

    sorvanta::bench::timeBlocks (state, *plugin, block);
    state.SetLabel (std::string ("J60 (") + (lv2 ? "LV2" : "VST3") + "), blocks of " + std::to_string (block));
}
} // namespace

BENCHMARK (frameworkChorusYardstick);
BENCHMARK (hostedProcessBlock)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (hostedBlockSize)->ArgsProduct ({ { 0, 1 }, { 32, 64, 512 } });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    sorvanta::bench::YardstickReporter reporter ("hostedProcessBlock");
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
