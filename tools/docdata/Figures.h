#pragma once

#include "CsvTable.h"

namespace sorvanta::docdata
{
// Delay time of both channels over two LFO cycles, per model at depth 25, 50 and 100 %.
CsvTable delaySweep();

// Magnitude response of each model's dry path and wet path at depth 0, standard and vintage.
CsvTable pathResponse();

// One sustained chord through each model at its default setting: a spectrogram of the left
// output, points of a goniometer and the left/right correlation over time.
struct ChordTables
{
    CsvTable spectrogram;
    CsvTable goniometer;
    CsvTable correlation;
};
ChordTables chordThroughModels();

// The voicings of the models with more than one, at depth 50 %: both channels' delay over two
// LFO cycles, and per voicing the sweep's range, its centre and the correlation of the two
// outputs of a mono chord.
struct VoicingTables
{
    CsvTable sweep;
    CsvTable summary;
};
VoicingTables voicings();

} // namespace sorvanta::docdata
