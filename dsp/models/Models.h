#pragma once

// The four chorus models by name. Their numbers are the choice indices of the Model parameter,
// which saved projects store, and they index every per-model table (delay laws, circuit sets,
// gains, buttons, display rows), so they never change.

namespace sorvanta {

enum class ChorusModel : int
{
    j60 = 0,
    cex = 1,
    clone = 2,
    dimd = 3,
};

constexpr int numModels = 4;

constexpr int modelIndex(ChorusModel model) noexcept
{
    return static_cast<int>(model);
}

// The model whose channels are mixed by the cross-matrix circuit.
constexpr int matrixModel = modelIndex(ChorusModel::dimd);

} // namespace sorvanta
