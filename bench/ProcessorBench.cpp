// Whole-plug-in speed: the processor's block processing per model and voicing at 48 kHz,
// against the framework's own chorus on the same buffer as a fixed yardstick.
//
//   build/bench/sorvanta_processor_bench --benchmark_repetitions=5
//
// Counters: ns_per_sample (per stereo sample) and realtime_x (seconds of audio per CPU
// second). After the table, each case's CPU time is given as a multiple of the yardstick's.

#include "processor/SorvantaProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> b (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            b.setSample (c, i, 0.5f * std::sin (0.03f * (float) (i + 100 * c)) + 0.05f * (random.nextFloat() - 0.5f));
    return b;
}

void reportCounters (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) samples);
    // Rates divide by CPU seconds: inverted, samples x 1e-9 gives nanoseconds per sample.
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// Prints the table as usual, then a summary per case from its fastest repetition (on a shared
// two-core machine the slow runs measure the neighbours, not us): nanoseconds per stereo
// sample, real-time factor and CPU time relative to the yardstick.
class YardstickReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const auto name = run.benchmark_name().substr (0, run.benchmark_name().find ("/repeats"));
            if (name.rfind ("processBlock", 0) != 0 && name.rfind ("frameworkChorusYardstick", 0) != 0)
                continue; // per-block cases only
            const double nsPerBlock = run.GetAdjustedCPUTime(); // default time unit: ns
            auto found = std::find_if (fastest.begin(), fastest.end(), [&] (auto& e) { return e.name == name; });
            if (found == fastest.end())
                fastest.push_back ({ name, run.report_label, nsPerBlock });
            else
                found->nsPerBlock = std::min (found->nsPerBlock, nsPerBlock);
        }
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (fastest.empty() || fastest.front().name != "frameworkChorusYardstick")
            return;
        const double yardstick = fastest.front().nsPerBlock;
        std::printf ("\nFastest repetition of each case (48 kHz stereo, %d-sample blocks):\n", blockSize);
        std::printf ("  %-34s %12s %12s %12s\n", "case", "ns/sample", "x real time", "x yardstick");
        for (const auto& e : fastest)
        {
            const double nsPerSample = e.nsPerBlock / blockSize;
            std::printf ("  %-34s %12.1f %12.0f %12.2f\n", (e.name + "  " + e.label).c_str(), nsPerSample,
                         1.0e9 / (nsPerSample * sampleRate), e.nsPerBlock / yardstick);
        }
    }

private:
    struct Entry
    {
        std::string name, label;
        double nsPerBlock;
    };
    std::vector<Entry> fastest;
};

void frameworkChorusYardstick (benchmark::State& state)
{
    juce::dsp::Chorus<float> chorus;
    chorus.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    chorus.setRate (0.7f);
    chorus.setDepth (0.5f);
    chorus.setCentreDelay (7.0f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<float> block (buffer);
        chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportCounters (state);
}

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

} // namespace

BENCHMARK (frameworkChorusYardstick);
BENCHMARK (silentTailAfterBurst)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (processBlock)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    YardstickReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
