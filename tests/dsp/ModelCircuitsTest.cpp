/*
 * Pins the netlists that buildCircuitSet and buildMatrixCircuit produce, so that an edit to a
 * circuit's topology or part values fails here. Four models, numbered 0 to 3, go through the
 * parameterised ModelNetlist tests, which build fresh sets at 48 kHz and check their sizes, their
 * standard and vintage voicings and the blocking of DC. Plain tests then cover each model's gains
 * and the two variants of the matrix circuit. Part values are compared with exact equality, so
 * even a last-bit change in how a builder computes one shows up.
 */
#include "CircuitTestSupport.h"

#include "dsp/models/ModelCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sorvanta {
namespace {

using test::modelName;

// Expected sizes of one circuit. The tables below fill it by position, so the field order must
// stay in step with them.
struct StageShape
{
    int nodes;
    int states;
    int warpedStates; // capacitors taking the set's scale and warp frequency
    int inputs;
    int outputs;
};

struct ModelShape
{
    int model;
    StageShape pre;
    StageShape post;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModelShape; without it a failing parameter prints as raw bytes.
void PrintTo(const ModelShape& s, std::ostream* os)
{
    *os << modelName(s.model);
}

// Counts the capacitors at exactly the given frequency, so passing 7000 counts the fixed ones in
// the matrix test.
int countWarped(const LinearCircuit& c, double warpHz)
{
    int n = 0;
    for (const auto& cap : c.capacitors)
        n += cap.warpHz == warpHz ? 1 : 0;
    return n;
}

void expectShape(const LinearCircuit& c, const StageShape& s)
{
    EXPECT_EQ(c.nodeCount, s.nodes);
    EXPECT_EQ(c.numStates, s.states);
    // One state per capacitor: a part added without its state, or the reverse, fails here.
    EXPECT_EQ(static_cast<int>(c.capacitors.size()), s.states);
    EXPECT_EQ(countWarped(c, 14000.0), s.warpedStates); // standard set: warped ones sit at 14 kHz
    EXPECT_EQ(c.numInputs, s.inputs);
    EXPECT_EQ(c.numOutputs, s.outputs);
}

class ModelNetlist : public ::testing::TestWithParam<ModelShape>
{
};

TEST_P(ModelNetlist, HasItsNodesStatesAndPorts)
{
    const ModelShape& shape = GetParam();
    CircuitSet set;
    // The standard voicing is required, since expectShape recognises warped capacitors by 14 kHz
    // and a vintage set has none there.
    buildCircuitSet(set, shape.model, 48000.0, false);
    {
        SCOPED_TRACE("input stage");
        expectShape(set.pre, shape.pre);
    }
    {
        SCOPED_TRACE("output stage");
        expectShape(set.post, shape.post);
    }
}

// A standard and a vintage set differ only in the warped capacitors (standard = scale x vintage)
// and their warp frequency (14 kHz vs 7 kHz); resistors, op-amps and fixed capacitors are equal.
TEST_P(ModelNetlist, StandardAndVintageDifferOnlyInWarpedCapacitors)
{
    const int model = GetParam().model;
    const double scale = modelVoicing(model).standardCapScale;
    CircuitSet standard;
    CircuitSet vintage;
    buildCircuitSet(standard, model, 48000.0, false);
    buildCircuitSet(vintage, model, 48000.0, true);

    // First index is the stage, second the voicing: standard, then vintage.
    const LinearCircuit* pairs[2][2] = {{&standard.pre, &vintage.pre}, {&standard.post, &vintage.post}};
    for (const auto& pair : pairs)
    {
        const LinearCircuit& s = *pair[0];
        const LinearCircuit& v = *pair[1];
        EXPECT_EQ(s.warpHz, 14000.0);
        EXPECT_EQ(v.warpHz, 7000.0);
        EXPECT_EQ(s.nodeCount, v.nodeCount);
        // Sizes are asserted, not expected, because the loop indexes both lists by the first one's
        // length.
        ASSERT_EQ(s.resistors.size(), v.resistors.size());
        for (std::size_t i = 0; i < s.resistors.size(); ++i)
        {
            EXPECT_EQ(s.resistors[i].a, v.resistors[i].a);
            EXPECT_EQ(s.resistors[i].b, v.resistors[i].b);
            EXPECT_EQ(s.resistors[i].ohms, v.resistors[i].ohms);
        }
        ASSERT_EQ(s.opAmps.size(), v.opAmps.size());
        for (std::size_t i = 0; i < s.opAmps.size(); ++i)
        {
            EXPECT_EQ(s.opAmps[i].out, v.opAmps[i].out);
            EXPECT_EQ(s.opAmps[i].p, v.opAmps[i].p);
            EXPECT_EQ(s.opAmps[i].n, v.opAmps[i].n);
        }
        ASSERT_EQ(s.capacitors.size(), v.capacitors.size());
        for (std::size_t i = 0; i < s.capacitors.size(); ++i)
        {
            SCOPED_TRACE("capacitor " + std::to_string(i));
            EXPECT_EQ(s.capacitors[i].a, v.capacitors[i].a);
            EXPECT_EQ(s.capacitors[i].b, v.capacitors[i].b);
            // In a vintage set every capacitor sits at 7 kHz, so only the standard side can tell
            // which ones are warped and should carry the scale.
            EXPECT_EQ(v.capacitors[i].warpHz, 7000.0);
            if (s.capacitors[i].warpHz == 14000.0)
                EXPECT_EQ(s.capacitors[i].farads, scale * v.capacitors[i].farads);
            else
                EXPECT_EQ(s.capacitors[i].farads, v.capacitors[i].farads);
        }
    }
}

// Every path into the delay line contains a series capacitor, so a constant input dies away.
TEST_P(ModelNetlist, InputStageBlocksDcIntoTheDelayLine)
{
    const int model = GetParam().model;
    for (bool vintage : {false, true})
    {
        SCOPED_TRACE(vintage ? "vintage" : "standard");
        CircuitSet set;
        buildCircuitSet(set, model, 48000.0, vintage);
        // Room for two outputs, as models 0 to 2 have; model 3 writes one. Only the first is
        // checked.
        double y[2] = {};
        double peak = 0.0;
        const double x = 1.0;
        // Twenty seconds of signal, 960000 steps. Decay from 1 to 1e-9 takes about 20.7 time
        // constants, so a time constant of up to nearly one second still passes.
        for (int i = 0; i < 20 * 48000; ++i)
        {
            set.pre.step(&x, y);
            peak = std::max(peak, std::abs(y[0]));
        }
        EXPECT_GT(peak, 0.1); // the step itself does get through
        EXPECT_NEAR(y[0], 0.0, 1e-9);
    }
}

// Model 0's input stage, for example, reads as 9 nodes, 6 states of which 5 are warped, 1 input
// and 2 outputs. The closing lambda names the tests, so modelName must give distinct names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelNetlist,
    ::testing::Values(ModelShape{0, {9, 6, 5, 1, 2}, {14, 7, 5, 2, 1}},
                      ModelShape{1, {10, 5, 3, 1, 2}, {15, 6, 4, 2, 1}},
                      ModelShape{2, {11, 6, 3, 1, 2}, {13, 6, 3, 2, 1}},
                      ModelShape{3, {16, 10, 5, 1, 1}, {18, 12, 6, 1, 1}}),
    [](const auto& info) { return std::string(modelName(info.param.model)); });

struct GainCase
{
    int model;
    double inputGain;
    double wetGain;
    double drive;
};

TEST(ModelVoicing, SetsTakeTheirModelsGainsInBothVoicings)
{
    const GainCase cases[] = {{0, 1.0, 1.0, 0.35}, {1, 0.04, 0.5, 0.25}, {2, 1.0, 1.0, 0.25}, {3, 1.0, 1.0, 0.3}};
    for (const GainCase& g : cases)
        for (bool vintage : {false, true})
        {
            SCOPED_TRACE(std::string(modelName(g.model)) + (vintage ? " vintage" : " standard"));
            CircuitSet set;
            // Starts from a wrong value so that the final check proves the builder resets the
            // output gain, not that a default survived.
            set.outputGain = 5.0;
            buildCircuitSet(set, g.model, 48000.0, vintage);
            EXPECT_EQ(set.inputGain, g.inputGain);
            EXPECT_EQ(set.wetGain, g.wetGain);
            EXPECT_EQ(set.drive, g.drive);
            EXPECT_EQ(set.outputGain, 1.0);
        }
}

TEST(MatrixCircuit, HasItsNodesStatesAndPorts)
{
    for (int variant : {0, 1})
    {
        LinearCircuit m;
        buildMatrixCircuit(m, variant, 48000.0);
        EXPECT_EQ(m.nodeCount, 18);
        EXPECT_EQ(m.numStates, 8);
        EXPECT_EQ(countWarped(m, 7000.0), 8); // all fixed
        EXPECT_EQ(m.numInputs, 4);
        EXPECT_EQ(m.numOutputs, 1);
    }
}

TEST(MatrixCircuit, VariantsDifferInExactlyOneResistor)
{
    LinearCircuit v0;
    LinearCircuit v1;
    buildMatrixCircuit(v0, 0, 48000.0);
    buildMatrixCircuit(v1, 1, 48000.0);

    ASSERT_EQ(v0.resistors.size(), v1.resistors.size());
    // The differing resistor is found by value, not by a fixed index, so reordering the list in
    // both variants alike does not break the test.
    int differing = 0;
    for (std::size_t i = 0; i < v0.resistors.size(); ++i)
    {
        EXPECT_EQ(v0.resistors[i].a, v1.resistors[i].a);
        EXPECT_EQ(v0.resistors[i].b, v1.resistors[i].b);
        if (v0.resistors[i].ohms != v1.resistors[i].ohms)
        {
            ++differing;
            EXPECT_EQ(v0.resistors[i].ohms, 21800.0);
            EXPECT_EQ(v1.resistors[i].ohms, 6800.0);
        }
    }
    // Also fails at zero, when the variant number has no effect.
    EXPECT_EQ(differing, 1);

    ASSERT_EQ(v0.capacitors.size(), v1.capacitors.size());
    for (std::size_t i = 0; i < v0.capacitors.size(); ++i)
    {
        EXPECT_EQ(v0.capacitors[i].a, v1.capacitors[i].a);
        EXPECT_EQ(v0.capacitors[i].b, v1.capacitors[i].b);
        EXPECT_EQ(v0.capacitors[i].farads, v1.capacitors[i].farads);
    }
    ASSERT_EQ(v0.opAmps.size(), v1.opAmps.size());
    for (std::size_t i = 0; i < v0.opAmps.size(); ++i)
    {
        EXPECT_EQ(v0.opAmps[i].out, v1.opAmps[i].out);
        EXPECT_EQ(v0.opAmps[i].p, v1.opAmps[i].p);
        EXPECT_EQ(v0.opAmps[i].n, v1.opAmps[i].n);
    }
}

} // namespace
} // namespace sorvanta
