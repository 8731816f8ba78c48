#pragma once

// What a musician may type into the value boxes, as the boxes show it: "62", "62 %" or "62%"
// for DEPTH and MIX; "0.9", "0.9 Hz" or "0,9hz" for a free-running SPEED; a tempo division
// such as "1/8D" (any letter case) for a synced one. Numbers beyond the range are limited to
// it; anything else is refused (no value), and the knob keeps its value.

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvanta
{
// A percentage, 0..100 after limiting, as a parameter value 0..1.
std::optional<float> typedPercent (const juce::String& text);

// A SPEED reading: hertz (0.25..2 after limiting) when free-running, a division's label when
// synced; as the parameter value 0..1.
std::optional<float> typedSpeed (const juce::String& text, bool synced);

} // namespace sorvanta
