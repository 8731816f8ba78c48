// Cost of the signal path: one circuit step per netlist, and one stereo sample of the whole
// engine per model and voicing at 48 kHz with a modulated delay.
//
// "realtime" is seconds of audio processed per CPU second (x times faster than real time); the
// product needs at least 150 for every model on one core.

#include "dsp/engine/ChorusEngine.h"
#include "dsp/circuit/LinearCircuit.h"
#include "dsp/models/ModelCircuits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace sorvanta;

constexpr double sampleRate = 48000.0;
// Indexed by the model number in registerAll, which counts up to numModels, so a new model needs
// its name here, in the same position, or the lookup reads past the end.
const char* const modelNames[] = {"J60", "CEX", "CLONE", "DIMD"};

// A block of noise reused cyclically, so the generator stays out of the timing.
std::vector<float> noiseBlock(std::size_t length)
{
    std::vector<float> block(length);
    std::uint32_t x = 0x12345678u;
    for (float& v : block)
    {
        // The unsigned product wraps modulo 2^32, so the fixed seed gives the same noise on every
        // run and figures can be compared between runs.
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<std::int32_t>(x)) * 0x1.0p-32f; // within +-0.5
    }
    return block;
}

// Steps one netlist per iteration. The circuit is taken by value, so a run advances its own copy
// and not the one kept with the registered case.
void circuitStep(benchmark::State& bench, LinearCircuit circuit)
{
    const std::vector<float> noise = noiseBlock(4096);
    std::vector<double> inputs(static_cast<std::size_t>(circuit.numInputs));
    std::vector<double> outputs(static_cast<std::size_t>(circuit.numOutputs));
    std::size_t i = 0;
    for (auto _ : bench)
    {
        // Each input takes the next noise value: with two inputs, the first step reads values 0
        // and 1, the second 2 and 3. The mask wraps the index only because the block's length,
        // 4096, is a power of two.
        for (double& x : inputs)
            x = noise[i++ & 4095];
        circuit.step(inputs.data(), outputs.data());
        benchmark::DoNotOptimize(outputs.data());
        // DoNotOptimize above pins only the pointer; this makes the compiler assume the outputs
        // are read, so their writes must happen.
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
    // The size of a dense state-space matrix: a row per next state and output, a column per state
    // and input. Four states, one input and one output give 5 x 5 = 25.
    bench.counters["macs"] = static_cast<double>((circuit.numStates + circuit.numOutputs)
                                                 * (circuit.numStates + circuit.numInputs));
}

void engineSample(benchmark::State& bench, int model, bool vintage, KernelIsa isa)
{
    auto engine = std::make_unique<ChorusEngine>();
    // The override stands only while the engine prepares, so this engine gets the requested kernel
    // and cases that run later do not inherit it.
    setDefaultKernelIsa(isa);
    engine->prepare(sampleRate);
    clearDefaultKernelIsa();
    engine->model = model;
    engine->vintage = vintage;
    engine->voice = 0;
    engine->reset();

    // ~7 ms +- 2 ms at 0.7 Hz, the right channel half a cycle behind; one full LFO period.
    const int period = static_cast<int>(sampleRate / 0.7);
    // The delays are worked out ahead of the loop to keep the sines out of the timing. In samples
    // they swing 336 +- 96, so when the left is at 432 the right is at 240.
    std::vector<double> delayL(static_cast<std::size_t>(period));
    std::vector<double> delayR(static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i)
    {
        const double phase = 2.0 * 3.141592653589793 * i / period;
        delayL[static_cast<std::size_t>(i)] = sampleRate * (0.007 + 0.002 * std::sin(phase));
        delayR[static_cast<std::size_t>(i)] = sampleRate * (0.007 - 0.002 * std::sin(phase));
    }
    const std::vector<float> noise = noiseBlock(8192);

    std::size_t i = 0;
    std::size_t n = 0;
    for (auto _ : bench)
    {
        // The right channel reads the same noise 4096 values ahead, so the two differ: at n = 5000
        // the left takes value 5000 and the right 904.
        const StereoSample out = engine->processSample(noise[n & 8191], noise[(n + 4096) & 8191],
                                                       delayL[i], delayR[i], 1.0, 1.0);
        benchmark::DoNotOptimize(out);
        ++n;
        if (++i == delayL.size())
            i = 0;
    }
    bench.SetItemsProcessed(bench.iterations());
    // 7,200,000 iterations are 150 s of audio; done in one CPU second they give 150.
    bench.counters["realtime"] = benchmark::Counter(static_cast<double>(bench.iterations()) / sampleRate,
                                                    benchmark::Counter::kIsRate);
}

// The same through the block path, in 512-sample blocks as a host would call.
void engineBlock(benchmark::State& bench, int model, bool vintage, KernelIsa isa)
{
    auto engine = std::make_unique<ChorusEngine>();
    setDefaultKernelIsa(isa);
    engine->prepare(sampleRate);
    clearDefaultKernelIsa();
    engine->model = model;
    engine->vintage = vintage;
    engine->voice = 0;
    engine->reset();

    constexpr int block = 512;
    // Rounded down to whole blocks, 68571 to 133 x 512 = 68096, so that the last block ends
    // exactly at the end of the delay arrays and the equality test that rewinds the position is
    // met.
    const int period = static_cast<int>(sampleRate / 0.7) / block * block;
    std::vector<double> delayL(static_cast<std::size_t>(period));
    std::vector<double> delayR(static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i)
    {
        const double phase = 2.0 * 3.141592653589793 * i / period;
        delayL[static_cast<std::size_t>(i)] = sampleRate * (0.007 + 0.002 * std::sin(phase));
        delayR[static_cast<std::size_t>(i)] = sampleRate * (0.007 - 0.002 * std::sin(phase));
    }
    const std::vector<float> noise = noiseBlock(8192);
    std::vector<float> outL(block), outR(block);

    std::size_t at = 0;
    std::size_t n = 0;
    for (auto _ : bench)
    {
        engine->processBlock(&noise[n], &noise[(n + 4096) & 8191], &delayL[at], &delayR[at], outL.data(),
                             outR.data(), block, 1.0, 1.0);
        benchmark::DoNotOptimize(outL.data());
        // The left input cycles through the first half of the noise and the right through the
        // second. The offset reaches at most 3584, so the right's last block covers 7680 to 8191
        // and stays inside the array.
        n = (n + block) & 4095;
        at += block;
        if (at == delayL.size())
            at = 0;
    }
    // An iteration here is a whole block, so the items are scaled to stereo samples; items per
    // second then compare directly with engineSample, while the time column does not.
    bench.SetItemsProcessed(bench.iterations() * block);
    bench.counters["realtime"] = benchmark::Counter(static_cast<double>(bench.iterations()) * block / sampleRate,
                                                    benchmark::Counter::kIsRate);
}

int registerAll()
{
    for (int vintage = 0; vintage < 2; ++vintage)
        for (int model = 0; model < numModels; ++model)
        {
            CircuitSet set;
            buildCircuitSet(set, model, sampleRate, vintage != 0);
            const std::string name = std::string(modelNames[model]) + (vintage ? "_vintage" : "_standard");
            // The library stores copies of the name and the circuit with the case, so both may go
            // out of scope before it runs.
            benchmark::RegisterBenchmark(("Step/" + name + "_pre").c_str(), circuitStep, set.pre);
            benchmark::RegisterBenchmark(("Step/" + name + "_post").c_str(), circuitStep, set.post);
        }
    for (int variant = 0; variant < 2; ++variant)
    {
        LinearCircuit matrix;
        buildMatrixCircuit(matrix, variant, sampleRate);
        benchmark::RegisterBenchmark(("Step/matrix_variant" + std::to_string(variant)).c_str(), circuitStep, matrix);
    }

    // The engine sample by sample and through its block path, with every kernel variant the
    // processor runs; the default (fastest) one under the plain name.
    using EngineCase = void (*)(benchmark::State&, int, bool, KernelIsa);
    const std::pair<const char*, EngineCase> engineCases[] = {{"Engine/", engineSample}, {"EngineBlock/", engineBlock}};
    for (const auto& [prefix, run] : engineCases)
        for (KernelIsa isa : allKernelIsas)
        {
            if (!kernelIsaAvailable(isa))
                continue;
            // A plain name such as Engine/J60_standard therefore means the best kernel of the
            // machine at hand, which may differ between two machines being compared.
            const std::string suffix = isa == bestKernelIsa() ? "" : std::string("/") + kernelIsaName(isa);
            for (int vintage = 0; vintage < 2; ++vintage)
                for (int model = 0; model < numModels; ++model)
                    benchmark::RegisterBenchmark((prefix + std::string(modelNames[model])
                                                  + (vintage ? "_vintage" : "_standard") + suffix)
                                                     .c_str(),
                                                 run, model, vintage != 0, isa);
        }
    return 0;
}

// Initialising this constant runs the registration before main, so the cases exist when the
// library starts. registerAll should not come to depend on another source file's global that is
// initialised at run time, since that may not have happened yet.
const int registered = registerAll();

} // namespace
