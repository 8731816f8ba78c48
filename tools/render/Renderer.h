#pragma once

#include "RenderOptions.h"

namespace sorvanta::render
{
// Runs one render as the options describe. Returns an empty string on success, else one
// error line. On failure no output file is left behind.
juce::String runRender (const RenderOptions& options);

} // namespace sorvanta::render
