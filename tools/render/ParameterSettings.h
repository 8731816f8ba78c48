#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace sorvanta::render
{
// Sets hosted parameters from NAME=VALUE texts through the plug-in's own text conversions.
// Switches and choices go first, so that a value text that depends on them (a tempo division
// while sync is on) is read the way the plug-in will read it. Returns an error line for an
// unknown name or a text the parameter does not accept (settings before it may already be
// applied: the caller gives up on the render).
juce::String applySettings (juce::AudioProcessor& plugin,
                            const std::vector<std::pair<juce::String, juce::String>>& settings);

// The hosted parameter whose name matches (letter case ignored), or nullptr.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name);

} // namespace sorvanta::render
