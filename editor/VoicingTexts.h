#pragma once

#include "dsp/models/Models.h"

#include <juce_core/juce_core.h>

namespace sorvanta
{
// What each voice button plays, in words, for tooltips and assistive technology. The delay
// figures are at half depth (see dsp/driver/Voicings.h).
inline juce::String voicingDescription (int model, int choice)
{
    if (model == modelIndex (ChorusModel::j60))
        return choice == 0 ? "Voice 1: the deep sweep, 1.7 to 5.3 ms."
                           : "Voice 2: a shallow sweep, 3.3 to 3.7 ms: a gentle shimmer.";
    if (model == modelIndex (ChorusModel::dimd))
    {
        switch (choice)
        {
            case 0: return "Voice 1: the classic width, 6.0 to 9.0 ms.";
            case 1: return "Voice 2: the same sweep through the other stereo matrix: a little wider.";
            case 2: return "Voice 3: a longer delay, 8.5 to 11.7 ms: more spacious.";
            default: return "Voice 4: the widest sweep, 5.1 to 9.8 ms.";
        }
    }
    return "This model has one voice.";
}

} // namespace sorvanta
