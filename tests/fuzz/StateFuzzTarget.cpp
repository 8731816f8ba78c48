// Saved projects and preset files are outside input: whatever bytes a host hands to
// setStateInformation, or a preset file holds, must leave the instance working, with every
// parameter finite and in range and the stored editor size within the limits a saved size must
// meet, and what it then saves must restore to the same values; a preset file that is refused
// says why.
//
// Built as a libFuzzer target with clang (scripts/fuzz.sh) and, with any compiler, as a replay
// program that CI runs over the committed corpus.

#include "processor/presets/PresetFile.h"
#include "processor/SavedState.h"
#include "processor/SorvantaProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace sorvanta;

namespace
{
[[noreturn]] void fail (const char* what, const char* id = "")
{
    std::fprintf (stderr, "state fuzz: %s %s\n", what, id);
    std::abort();
}

void checkInvariants (SorvantaProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            fail ("parameter out of range:", param->getName (32).toRawUTF8());
    }
    // The limits a saved size must meet to be taken (the window then fits it to its own).
    const int w = p.getEditorWidth(), h = p.getEditorHeight();
    if (! SavedState::isAcceptableEditorSize (w, h))
        fail ("editor size outside its limits:", (juce::String (w) + " x " + juce::String (h)).toRawUTF8());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: tearing the framework down among the other static destructors at exit
    // crashes, and the process is ending anyway.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    SorvantaProcessor p;
    p.setStateInformation (data, (int) size);
    checkInvariants (p);

    // The same bytes as a preset file: refused with a reason, or settings that load.
    const auto reading = PresetFile::parse (juce::MemoryBlock (data, size), p.parameters);
    if (reading.values.has_value())
    {
        SorvantaProcessor loaded;
        loaded.getPresetManager().loadValues (*reading.values, "fuzz");
        checkInvariants (loaded);
    }
    else if (reading.problem.isEmpty())
        fail ("a preset file was refused without a reason");

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    SorvantaProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    checkInvariants (reopened);

    const auto params = p.getParameters();
    const auto again = reopened.getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (params[i]->getValue() != again[i]->getValue())
            fail ("saved state did not restore:", (params[i]->getName (32) + " " + juce::String (params[i]->getValue())
                                                   + " became " + juce::String (again[i]->getValue())).toRawUTF8());
    if (p.getEditorWidth() != reopened.getEditorWidth() || p.getEditorHeight() != reopened.getEditorHeight())
        fail ("saved editor size did not restore");
    return 0;
}
