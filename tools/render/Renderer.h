#pragma once

#include "RenderOptions.h"

namespace sorvanta::render
{
// Silence run through the plug-in after the settings are made and before the audio, so the
// file starts with every setting in place (parameter glides and model switches done); the
// plug-in is reset afterwards, which clears the delay lines again.
inline constexpr double prerollSeconds = 0.25;

// Runs one render as the options describe. Returns an empty string on success, else one
// error line. On failure no output file is left behind.
juce::String runRender (const RenderOptions& options);

} // namespace sorvanta::render
