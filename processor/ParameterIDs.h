#pragma once

#include <array>

namespace sorvanta
{
// Parameter identifiers: the names hosts store in projects. Never rename. A header of its own
// so that code reading saved projects needs nothing else of the parameters.
namespace ParamID
{
    inline constexpr const char* on = "On";
    inline constexpr const char* model = "Model";
    inline constexpr const char* voice = "Voice";
    inline constexpr const char* depth = "Depth";
    inline constexpr const char* speed = "Speed";
    inline constexpr const char* sync = "Sync";
    inline constexpr const char* vintage = "Vintage";
    inline constexpr const char* mix = "Mix";
}

// The parameters added after the first release: appended to the layout (so that hosts keep
// every earlier parameter's index), with a higher version hint, and missing from every state
// the first release saved.
inline constexpr std::array<const char*, 1> parametersAddedAfterFirstRelease { ParamID::mix };
} // namespace sorvanta
