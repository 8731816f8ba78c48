#include "CircuitTestSupport.h"

#include "dsp/circuit/LinearCircuit.h"
#include "dsp/circuit/StateSpaceKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace sorvanta {

// Found by argument lookup, so it lives beside KernelIsa rather than in the unnamed namespace.
void PrintTo(KernelIsa isa, std::ostream* os)
{
    *os << kernelIsaName(isa);
}

namespace {

using test::NamedCircuit;
using test::Noise;
using test::ReferenceStepper;

// Every netlist plus circuits that exercise the smallest padding and the any-size fallback.
std::vector<NamedCircuit> circuitsToCompare()
{
    std::vector<NamedCircuit> all = test::allNetlists(48000.0);

    LinearCircuit rc;
    rc.nodeCount = 2;
    rc.addResistor(0, 1, 1000.0);
    rc.addWarpedCapacitor(1, -1, 4.7e-9);
    rc.compile({0}, {1}, 48000.0);
    all.push_back({"rc_two_rows", rc});

    // Eleven Sallen-Key stages in a row: 22 states and 2 outputs, more rows than any fixed kernel.
    LinearCircuit ladder;
    ladder.nodeCount = 1;
    int node = 0;
    int middle = 0;
    for (int i = 0; i < 11; ++i)
    {
        node = ladder.addSallenKey(node, 10000.0 + 1000.0 * i, 12000.0, 2.2e-9, 1e-9);
        if (i == 5)
            middle = node;
    }
    ladder.compile({0}, {node, middle}, 48000.0);
    all.push_back({"ladder_24_rows", ladder});
    return all;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class StepKernel : public ::testing::TestWithParam<KernelIsa>
{
};

// The vectorised step must reproduce the plain row-by-row loop bit for bit, with every
// instruction set, on every netlist: reordering across rows is allowed, reassociating is not.
TEST_P(StepKernel, MatchesPlainRowMajorLoopBitForBit)
{
    const KernelIsa isa = GetParam();
    if (!kernelIsaAvailable(isa))
        GTEST_SKIP() << "instruction set not available on this processor";

    for (NamedCircuit& named : circuitsToCompare())
    {
        SCOPED_TRACE(named.name);
        LinearCircuit& circuit = named.circuit;
        ASSERT_TRUE(circuit.useKernelIsa(isa));
        ReferenceStepper reference(circuit);

        Noise noise(0x9E3779B97F4A7C15ULL + static_cast<unsigned>(circuit.numStates));
        std::vector<double> inputs(static_cast<std::size_t>(circuit.numInputs));
        std::vector<double> fast(static_cast<std::size_t>(circuit.numOutputs));
        std::vector<double> plain(fast.size());
        for (int i = 0; i < 4000; ++i)
        {
            for (double& x : inputs)
                x = noise.next();
            circuit.step(inputs.data(), fast.data());
            reference.step(inputs.data(), plain.data());
            for (std::size_t r = 0; r < fast.size(); ++r)
                ASSERT_TRUE(sameBits(fast[r], plain[r])) << "sample " << i << " output " << r;
        }
        for (int j = 0; j < circuit.numStates; ++j)
            ASSERT_TRUE(sameBits(circuit.state[static_cast<std::size_t>(j)],
                                 reference.state[static_cast<std::size_t>(j)]))
                << "state " << j;
    }
}

// The stereo path steps left and right copies together; each copy, fed its own signal, must
// end exactly where stepping it alone would.
TEST_P(StepKernel, PairedStepMatchesTwoSingleStepsBitForBit)
{
    const KernelIsa isa = GetParam();
    if (!kernelIsaAvailable(isa))
        GTEST_SKIP() << "instruction set not available on this processor";

    for (NamedCircuit& named : circuitsToCompare())
    {
        SCOPED_TRACE(named.name);
        LinearCircuit left = named.circuit;
        LinearCircuit right = named.circuit;
        LinearCircuit aloneLeft = named.circuit;
        LinearCircuit aloneRight = named.circuit;
        for (LinearCircuit* c : {&left, &right, &aloneLeft, &aloneRight})
            ASSERT_TRUE(c->useKernelIsa(isa));

        Noise noise(0xD1B54A32D192ED03ULL);
        const auto ins = static_cast<std::size_t>(named.circuit.numInputs);
        const auto outs = static_cast<std::size_t>(named.circuit.numOutputs);
        std::vector<double> inL(ins), inR(ins), outL(outs), outR(outs), soloL(outs), soloR(outs);
        for (int i = 0; i < 2000; ++i)
        {
            for (std::size_t k = 0; k < ins; ++k)
            {
                inL[k] = noise.next();
                inR[k] = noise.next();
            }
            LinearCircuit::stepPair(left, inL.data(), outL.data(), right, inR.data(), outR.data());
            aloneLeft.step(inL.data(), soloL.data());
            aloneRight.step(inR.data(), soloR.data());
            for (std::size_t r = 0; r < outs; ++r)
            {
                ASSERT_TRUE(sameBits(outL[r], soloL[r])) << "left, sample " << i;
                ASSERT_TRUE(sameBits(outR[r], soloR[r])) << "right, sample " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, StepKernel,
                         ::testing::ValuesIn(allKernelIsas),
                         [](const auto& info) { return std::string(kernelIsaName(info.param)); });

// The process-wide choice that newly compiled circuits take; every variant the processor runs
// can be forced, the others are refused and leave the choice alone.
TEST(KernelChoice, DefaultVariantCanBeForcedToEveryAvailableOne)
{
    for (KernelIsa isa : allKernelIsas)
    {
        SCOPED_TRACE(kernelIsaName(isa));
        const KernelIsa before = defaultKernelIsa();
        EXPECT_EQ(setDefaultKernelIsa(isa), kernelIsaAvailable(isa));
        EXPECT_EQ(defaultKernelIsa(), kernelIsaAvailable(isa) ? isa : before);
    }
    clearDefaultKernelIsa();
    EXPECT_EQ(defaultKernelIsa(), bestKernelIsa());
    EXPECT_TRUE(kernelIsaAvailable(KernelIsa::portable));
#if SORVANTA_PORTABLE_KERNELS
    EXPECT_EQ(bestKernelIsa(), KernelIsa::portable);
#endif
}

} // namespace
} // namespace sorvanta
