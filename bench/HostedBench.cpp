// The plug-in as a host runs it: the built VST3 loaded through the framework's plug-in
// hosting, wrapper included, per model and voicing at 48 kHz, against the framework's own
// chorus on the same buffer as the yardstick (the same one sorvanta_processor_bench uses).
//
//   build/bench/sorvanta_hosted_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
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
} // namespace

BENCHMARK (frameworkChorusYardstick);
BENCHMARK (hostedProcessBlock)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    sorvanta::bench::YardstickReporter reporter ("hostedProcessBlock");
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
