#pragma once

#include "support/EditorProbes.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvanta::testing
{
// A processor and its editor, opened at a stored width as a host reopening a project would.
struct OpenEditor
{
    explicit OpenEditor (int storedWidth = 900)
    {
        processor.setEditorSize (storedWidth, storedWidth * 350 / 900);
        editor.reset (processor.createEditor());
    }

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // As a host automating a parameter: the plain value, converted and sent to the processor.
    void hostSets (const char* id, float plainValue)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    EditorProbe probe() { return EditorProbe (*editor); }

    SorvantaProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace sorvanta::testing
