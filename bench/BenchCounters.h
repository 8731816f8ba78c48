#pragma once

// What the whole-plug-in benchmarks share: the input they play, their counters and the closing
// table that puts each case next to the framework chorus yardstick.
// The including program links the framework modules (through the core or the hosting library).

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace sorvanta::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> b (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            b.setSample (c, i, 0.5f * std::sin (0.03f * (float) (i + 100 * c)) + 0.05f * (random.nextFloat() - 0.5f));
    return b;
}

inline void reportCounters (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) samples);
    // Rates divide by CPU seconds: inverted, samples x 1e-9 gives nanoseconds per sample.
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// The framework's own chorus on the same buffer: a fixed point to measure the plug-in against.
inline void frameworkChorusYardstick (benchmark::State& state)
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

// Prints the table as usual, then a summary per case from its fastest repetition (on a shared
// two-core machine the slow runs measure the neighbours, not us): nanoseconds per stereo
// sample, real-time factor and CPU time relative to the yardstick.
class YardstickReporter final : public benchmark::ConsoleReporter
{
public:
    explicit YardstickReporter (std::string blockCasePrefix) : casePrefix (std::move (blockCasePrefix)) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const auto name = run.benchmark_name().substr (0, run.benchmark_name().find ("/repeats"));
            if (name.rfind (casePrefix, 0) != 0 && name.rfind ("frameworkChorusYardstick", 0) != 0)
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
    std::string casePrefix;
    std::vector<Entry> fastest;
};
} // namespace sorvanta::bench
