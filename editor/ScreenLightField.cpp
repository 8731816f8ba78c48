// The screen's light field: the voice boxes, beams, swirl and sparks that light the display
// while there is signal. The geometry of the displayed model is evaluated once into planes;
// each frame only combines those planes with the animation state.
#include "editor/SorvantaScreen.h"

#include "editor/LightShading.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace sorvanta
{
static_assert (SorvantaScreen::gridCells == light::gridSide);
static_assert (SorvantaScreen::valuesPerCell == light::valuesPerCell);

void SorvantaScreen::computePlanes()
{
    planesModel = displayedModel;
    // Sized on the first model; every later model reuses the storage.
    planes.resize ((size_t) light::numPlanes * light::cellCount);
    light::fillPlanes (light::modelShapes[(size_t) displayedModel], planes.data());
}

void SorvantaScreen::shadeGrid()
{
    if (planesModel != displayedModel)
        computePlanes();

    // Far from the boxes and beams the falloffs underflow; subnormal arithmetic would make a
    // frame several times slower for no visible difference.
    const juce::ScopedNoDenormals noDenormals;
    const light::FrameState frame { modelFade, activity, smoothedDepth, orbitPhase,
                                    pulsePhase, smoothedLfoA, smoothedLfoB };
    light::shadeCells (light::modelShapes[(size_t) displayedModel], frame, planes.data(), shadingGrid.data());
}

} // namespace sorvanta
