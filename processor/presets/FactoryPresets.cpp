/*
 * Holds the table of factory presets and the two helpers that turn a rate in hertz or a tempo
 * division into a value for Speed. The table calls both helpers while it is being filled. A row's
 * position is its program number, so reordering rows changes what a program index kept by a host
 * selects.
 */
#include "processor/presets/FactoryPresets.h"

#include "dsp/driver/SyncDivisions.h"


namespace sorvanta
{
float freeSpeed (double hertz) noexcept
{
    return (float) speedValueForRateHz (hertz);
}

float syncedSpeed (const char* division) noexcept
{
    // A negative row means the label is unknown, and the caller then gets 0.5; row 0 is a valid
    // division.
    const int row = syncDivisionForLabel (division);
    return row >= 0 ? (float) speedValueForDivision (row) : 0.5f;
}

// Built once, on the first call, and returned by reference to a static, so the reference stays
// valid while the program runs. Adding a row means raising numFactoryPresets too.
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    constexpr auto j60 = ChorusModel::j60, cex = ChorusModel::cex, clone = ChorusModel::clone, dimd = ChorusModel::dimd;

    // name                  on     model  voice  depth  speed                 sync   vintage mix
    static const std::array<FactoryPreset, numFactoryPresets> presets { {
        { "Glass Shimmer",    true,  cex,   0,     0.50f, freeSpeed (0.70),     false, false,  1.00f },
        { "Tight Bass",       true,  cex,   0,     0.30f, freeSpeed (0.45),     false, false,  0.75f },
        { "Lush Wide",        true,  j60,   0,     0.60f, freeSpeed (0.50),     false, false,  1.00f },
        { "Light Ripple",     true,  j60,   1,     0.70f, freeSpeed (0.90),     false, false,  1.00f },
        { "Tempo Sway",       true,  j60,   0,     0.55f, syncedSpeed ("1/2"),  true,  false,  1.00f },
        { "Deep Warble",      true,  clone, 0,     0.65f, freeSpeed (0.45),     false, false,  1.00f },
        { "Old Amber",        true,  clone, 0,     0.80f, freeSpeed (0.35),     false, true,   1.00f },
        { "Gentle Double",    true,  clone, 0,     0.15f, freeSpeed (0.30),     false, false,  0.40f },
        { "Soft Space",       true,  dimd,  0,     0.50f, freeSpeed (0.50),     false, false,  1.00f },
        { "Mirror Room",      true,  dimd,  1,     0.50f, freeSpeed (0.50),     false, false,  1.00f },
        { "Wide Air",         true,  dimd,  2,     0.60f, freeSpeed (0.40),     false, false,  1.00f },
        { "Far Hall",         true,  dimd,  3,     0.70f, freeSpeed (0.30),     false, false,  1.00f },
    } };
    return presets;
}

} // namespace sorvanta
