// Whole-plug-in speed: the processor's block processing per model and voicing at 48 kHz,
// against the framework's own chorus on the same buffer as a fixed yardstick.
//
//   build/bench/sorvanta_processor_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   build/bench/sorvanta_processor_bench --benchmark_filter=processorBlockSize --benchmark_repetitions=7
//       --benchmark_enable_random_interleaving=true   (our own fixed cost per block, no wrapper)
//
// Counters: ns_per_sample (per stereo sample) and realtime_x (seconds of audio per CPU
// second). After the table, each case's CPU time is given as a multiple of the yardstick's.

#include "processor/SorvantaProcessor.h"

#include "BenchCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using sorvanta::bench::blockSize;
using sorvanta::bench::frameworkChorusYardstick;
using sorvanta::bench::makeInput;
using sorvanta::bench::reportCounters;
using sorvanta::bench::sampleRate;

void processBlock (benchmark::State& state)
{
    const int model = (int) state.range (0);
    const bool vintage = state.range (1) != 0;

    juce::ScopedNoDenormals noDenormals;
    sorvanta::SorvantaProcessor processor;
    auto set = [&] (const char* id, float plain)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    set (sorvanta::ParamID::model, (float) model);
    set (sorvanta::ParamID::vintage, vintage ? 1.0f : 0.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportCounters (state);
    state.SetLabel (juce::String (sorvanta::modelLabels[model] + (vintage ? " vintage" : "")).toStdString());
}
// Silence after a loud burst: as the circuits' states decay they pass through the denormal
// range, which costs x86 processors a hundred times a normal operation unless flushed to zero.
// Each iteration is one burst block followed by two seconds of silence; the figure per sample
// should match the steady cases above.
void silentTailAfterBurst (benchmark::State& state)
{
    const int model = (int) state.range (0);
    sorvanta::SorvantaProcessor processor;
    auto* modelParam = processor.parameters.getParameter (sorvanta::ParamID::model);
    modelParam->setValueNotifyingHost (modelParam->convertTo0to1 ((float) model));
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> burst (2, blockSize);
    juce::Random random (3);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    constexpr int silentBlocks = (int) (2.0 * sampleRate) / blockSize;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                burst.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        processor.processBlock (burst, midi);
        for (int b = 0; b < silentBlocks; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double samples = (double) state.iterations() * blockSize * (silentBlocks + 1);
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (sorvanta::modelLabels[model].toStdString() + ", burst then 2 s of silence");
}

// Our own fixed work per block, without any format's wrapper: J60 at blocks of 32, 64 and 512
// samples, straight into the processor. ns_per_block less ns_per_sample(512) x the block's
// samples is what a block costs besides its samples; sorvanta_hosted_bench's rows of the same
// name add each wrapper's share.
void processorBlockSize (benchmark::State& state)
{
    const int block = (int) state.range (0);
    sorvanta::SorvantaProcessor processor;
    auto* modelParam = processor.parameters.getParameter (sorvanta::ParamID::model);
    modelParam->setValueNotifyingHost (modelParam->convertTo0to1 (0.0f));
    processor.prepareToPlay (sampleRate, block);

    sorvanta::bench::timeBlocks (state, processor, block);
    state.SetLabel ("J60, blocks of " + std::to_string (block));
}

} // namespace

BENCHMARK (frameworkChorusYardstick);
BENCHMARK (silentTailAfterBurst)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (processBlock)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (processorBlockSize)->Arg (32)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    sorvanta::bench::YardstickReporter reporter ("processBlock");
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
