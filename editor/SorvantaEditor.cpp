#include "editor/SorvantaEditor.h"

#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
SorvantaEditor::SorvantaEditor (SorvantaProcessor& processorToEdit, juce::AudioProcessorValueTreeState&)
    : juce::AudioProcessorEditor (processorToEdit), processor (processorToEdit)
{
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio ((double) (900.0f / 350.0f));
    const int width = processor.getEditorWidth();
    setSize (width, width * 350 / 900);
    setResizeLimits (450, 175, 1800, 700);
}

SorvantaEditor::~SorvantaEditor() = default;

void SorvantaEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191a1a));
    g.setColour (juce::Colour (0xff96cdff));
    g.setFont (juce::FontOptions ((float) getHeight() * 0.12f));
    g.drawText ("Sorvanta " SORVANTA_VERSION_STRING, getLocalBounds(), juce::Justification::centred);
}

void SorvantaEditor::resized()
{
    processor.setEditorSize (getWidth(), getHeight());
}

} // namespace sorvanta
