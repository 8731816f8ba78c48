// The screen's light field: what lights the display while there is signal.
//
// For now the field is neutral (every cell multiplies by 1 and adds nothing), so an active
// frame is the blend of the still layers that the input level selects; the voice lights,
// beams and sparks drawn from the per-model planes come with the light field itself.
#include "editor/SorvantaScreen.h"

namespace sorvanta
{
void SorvantaScreen::computePlanes()
{
    planesModel = displayedModel;
}

void SorvantaScreen::shadeGrid()
{
    if (planesModel != displayedModel)
        computePlanes();

    for (size_t cell = 0; cell < (size_t) (gridCells * gridCells); ++cell)
    {
        auto* values = shadingGrid.data() + cell * valuesPerCell;
        values[0] = values[1] = values[2] = 1.0f;
        values[3] = values[4] = values[5] = 0.0f;
    }
}

} // namespace sorvanta
