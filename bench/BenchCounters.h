#pragma once

// What the whole-plug-in benchmarks share: the input they play, their counters and the closing
// table that puts each case next to the framework chorus yardstick.
// The including program links the framework modules (through the core or the hosting library).

#include <juce_audio_processors/juce_audio_processors.h>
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

// The rows that vary the block length: the input played through a prepared processor in blocks
// of `block` samples (round the input's length), timed per stereo sample and per block.
inline void timeBlocks (benchmark::State& state, juce::AudioProcessor& processor, int block)
{
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    const auto nextBlock = [&]
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, offset, block);
        offset = (offset + block) % blockSize;
        processor.processBlock (buffer, midi);
    };

    for (int i = 0; i < 40 * blockSize / block; ++i)
        nextBlock();

    for (auto _ : state)
    {
        nextBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double samples = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_block"] = benchmark::Counter ((double) state.iterations() * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

// Prints the table as usual, then a summary per case: nanoseconds per stereo sample, real-time
// factor, and CPU time relative to the yardstick from the median repetitions and from the fastest
// (on a shared two-core machine the slow runs measure the neighbours, not us). With
// --benchmark_enable_random_interleaving the repetitions of all cases are shuffled together, so
// that a slow spell of the machine spreads over every case instead of landing on one.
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
            if (name.rfind (casePrefix, 0) != 0 && name != yardstickName)
                continue; // per-block cases only
            auto found = std::find_if (cases.begin(), cases.end(), [&] (auto& e) { return e.name == name; });
            if (found == cases.end())
                found = cases.insert (cases.end(), { name, run.report_label, {} });
            found->nsPerBlock.push_back (run.GetAdjustedCPUTime()); // default time unit: ns
        }
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto yardstick = std::find_if (cases.begin(), cases.end(), [] (auto& e) { return e.name == yardstickName; });
        if (yardstick == cases.end())
            return;
        std::sort (cases.begin(), cases.end(), [] (auto& x, auto& y) {
            return (x.name == yardstickName) != (y.name == yardstickName) ? x.name == yardstickName : x.name < y.name;
        });
        const double medianYardstick = median (cases.front().nsPerBlock);
        const double fastestYardstick = fastest (cases.front().nsPerBlock);
        std::printf ("\nEach case over its repetitions (48 kHz stereo, %d-sample blocks):\n", blockSize);
        std::printf ("  %-30s %5s %10s %10s %12s %12s\n", "case", "reps", "ns/sample", "x realtime", "x yardstick",
                     "(fastest)");
        for (const auto& e : cases)
        {
            const double nsPerSample = median (e.nsPerBlock) / blockSize;
            std::printf ("  %-30s %5zu %10.1f %10.0f %12.2f %12.2f\n", (e.name + "  " + e.label).c_str(),
                         e.nsPerBlock.size(), nsPerSample, 1.0e9 / (nsPerSample * sampleRate),
                         median (e.nsPerBlock) / medianYardstick, fastest (e.nsPerBlock) / fastestYardstick);
        }
        std::printf ("  (medians; the last column compares fastest repetitions)\n");
    }

private:
    static constexpr const char* yardstickName = "frameworkChorusYardstick";

    struct Entry
    {
        std::string name, label;
        std::vector<double> nsPerBlock;
    };

    static double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    static double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

    std::string casePrefix;
    std::vector<Entry> cases;
};
} // namespace sorvanta::bench
