#pragma once

// The factory presets: named settings of every parameter, offered to hosts as programs and in
// the window's preset menu. Plain C++, so that hosts of our own (tests) can read the table too.

#include "dsp/models/Models.h"

#include <array>

namespace sorvanta
{
struct FactoryPreset
{
    const char* name; // UTF-8; shown by hosts and in the menu, never stored in projects
    bool on;
    ChorusModel model;
    int voice;   // choice index: 0 is voicing "1"
    float depth; // 0 to 1
    float speed; // the Speed parameter's value (see freeSpeed and syncedSpeed)
    bool sync;
    bool vintage;
    float mix; // 0 dry to 1 (the full effect)
};

inline constexpr int numFactoryPresets = 12;

// The presets in program order. The first holds every parameter's default, so that a fresh
// instance is what program 0 names.
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();

// Speed's value for a free-running rate in hertz (0.25 to 2).
float freeSpeed (double hertz) noexcept;

// Speed's value for a tempo division by its label ("1/4", "1/8D"); 0.5 ("1/4") for no such label.
float syncedSpeed (const char* division) noexcept;

} // namespace sorvanta
