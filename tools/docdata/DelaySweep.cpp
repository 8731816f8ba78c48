// The delay each channel reads, taken from the running driver (see forEachSweepPoint).

#include "DocSignals.h"
#include "Figures.h"

namespace sorvanta::docdata
{
CsvTable delaySweep()
{
    CsvTable table;
    table.header = { "model", "depth_percent", "time_s", "left_ms", "right_ms" };

    constexpr int step = 480; // 10 ms between points
    for (int model = 0; model < numModels; ++model)
        for (float depth : { 0.25f, 0.5f, 1.0f })
        {
            auto processor = preparedProcessor ({ model, depth, false });
            forEachSweepPoint (*processor, depth, step, [&] (double seconds, double left, double right)
            {
                table.addRow ({ modelLabels[model].toStdString(), fixed (depth * 100.0, 0), fixed (seconds, 3),
                                fixed (left, 4), fixed (right, 4) });
            });
        }
    return table;
}

} // namespace sorvanta::docdata
