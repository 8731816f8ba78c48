#pragma once

#include "dsp/models/ModelCircuits.h" // numModels
#include "dsp/driver/SyncDivisions.h"
#include "processor/ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace sorvanta
{
inline constexpr int parameterVersionHint = 1;
inline constexpr int addedParameterVersionHint = 2;

bool isAddedAfterFirstRelease (const juce::String& parameterID) noexcept;

// The version hint a parameter carries.
int versionHintFor (const juce::String& parameterID) noexcept;

// Captions of the four models, in choice order; filled when the module loads.
extern const juce::StringArray modelLabels;

// Text conversions of Depth (and Mix, shown the same way) and Speed as hosts and the editor
// show them.
juce::String depthToText (float value);
float textToDepth (const juce::String& text);
juce::String speedToText (float value, bool synced);
float textToSpeed (const juce::String& text, bool synced);

// The parameter values for a number read from a text: a percentage, a free-running rate.
float depthValueForPercent (double percent);
float speedValueForHz (double hz);

// Default of Speed: the value that reads 0.70 Hz when free-running.
float defaultSpeedValue() noexcept;

} // namespace sorvanta
