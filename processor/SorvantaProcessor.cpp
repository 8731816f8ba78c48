#include "processor/SorvantaProcessor.h"

#include "processor/SavedState.h"
#include "editor/SorvantaEditor.h"

namespace sorvanta
{
SorvantaProcessor::SorvantaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, SavedState::treeType, createParameters())
{
    syncParameterValue = parameters.getRawParameterValue (ParamID::sync);
    raw = { parameters.getRawParameterValue (ParamID::on),
            parameters.getRawParameterValue (ParamID::model),
            parameters.getRawParameterValue (ParamID::depth),
            parameters.getRawParameterValue (ParamID::speed),
            syncParameterValue,
            parameters.getRawParameterValue (ParamID::vintage) };
}

SorvantaProcessor::~SorvantaProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout SorvantaProcessor::createParameters()
{
    using namespace juce;

    auto depthAttributes = AudioParameterFloatAttributes()
                               .withStringFromValueFunction ([] (float v, int) { return depthToText (v); })
                               .withValueFromStringFunction ([] (const String& t) { return textToDepth (t); });

    auto speedAttributes = AudioParameterFloatAttributes()
                               .withStringFromValueFunction ([this] (float v, int) { return speedToText (v, isSynced()); })
                               .withValueFromStringFunction ([this] (const String& t) { return textToSpeed (t, isSynced()); });

    const NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0f, 1.0f, false);

    AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ParamID::on, parameterVersionHint }, "ON", true));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParamID::model, parameterVersionHint }, "MODEL", modelLabels, 1));
    layout.add (std::make_unique<AudioParameterChoice> (ParameterID { ParamID::voice, parameterVersionHint }, "VOICE",
                                                        StringArray { "1", "2", "3", "4" }, 0));
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParamID::depth, parameterVersionHint }, "DEPTH",
                                                       unitRange, 0.5f, depthAttributes));
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParamID::speed, parameterVersionHint }, "SPEED",
                                                       unitRange, defaultSpeedValue(), speedAttributes));
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ParamID::sync, parameterVersionHint }, "SYNC", false));
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ParamID::vintage, parameterVersionHint }, "VINTAGE", false));
    return layout;
}

bool SorvantaProcessor::isSynced() const noexcept
{
    return syncParameterValue != nullptr && syncParameterValue->load (std::memory_order_relaxed) > 0.5f;
}

const juce::String SorvantaProcessor::getName() const { return "Sorvanta"; }

void SorvantaProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    engine.prepare (sampleRate);
    setLatencySamples (0);
    workBuffer.setSize (2, std::max (0, maximumExpectedSamplesPerBlock), false, false, false);

    activeModel = -1;
    switchFade = 1.0f;
    switchHold = 0;
    resetPending.exchange (false);

    lfoOffsetB = 0.0;
    lfoOffsetA = 0.0;
    lfoOffsetDecay = std::exp (-1.0 / (sampleRate * 0.1));

    switchFadeStep = (float) (1.0 / (sampleRate * 0.012));
    onStep = (float) (1.0 / (sampleRate * 0.01));
    onLevel = raw.on->load() > 0.5f ? 1.0f : 0.0f;

    speedSmoothed.reset (sampleRate, 0.05);
    depthSmoothed.reset (sampleRate, 0.05);
    speedSmoothed.setCurrentAndTargetValue (raw.speed->load());
    depthSmoothed.setCurrentAndTargetValue (raw.depth->load());
}

void SorvantaProcessor::releaseResources() {}

double SorvantaProcessor::getTailLengthSeconds() const { return 0.05; }
bool SorvantaProcessor::acceptsMidi() const { return false; }
bool SorvantaProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* SorvantaProcessor::createEditor() { return new SorvantaEditor (*this); }
bool SorvantaProcessor::hasEditor() const { return true; }

int SorvantaProcessor::getNumPrograms() { return 1; }
int SorvantaProcessor::getCurrentProgram() { return 0; }
void SorvantaProcessor::setCurrentProgram (int) {}

const juce::String SorvantaProcessor::getProgramName (int index)
{
    // Conformance validators reject an unnamed program.
    return index == 0 ? "Default" : juce::String();
}

void SorvantaProcessor::changeProgramName (int, const juce::String&) {}

void SorvantaProcessor::setEditorSize (int width, int height) noexcept
{
    editorWidth.store (width, std::memory_order_relaxed);
    editorHeight.store (height, std::memory_order_relaxed);
}

void SorvantaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (SavedState::editorWidthProperty, getEditorWidth(), nullptr);
    state.setProperty (SavedState::editorHeightProperty, getEditorHeight(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvantaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = SavedState::readTree (data, sizeInBytes);
    if (! tree)
        return;

    const int width = tree->getProperty (SavedState::editorWidthProperty, 0);
    const int height = tree->getProperty (SavedState::editorHeightProperty, 0);
    if (SavedState::isAcceptableEditorSize (width, height))
        setEditorSize (width, height);

    // A parameter the state does not mention keeps its current value (the tree would otherwise
    // hand it its default when it adds the missing child).
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! tree->getChildWithProperty ("id", ranged->getParameterID()).isValid())
                tree->appendChild (juce::ValueTree ("PARAM", { { "id", ranged->getParameterID() },
                                                               { "value", ranged->convertFrom0to1 (ranged->getValue()) } }),
                                   nullptr);

    parameters.replaceState (*tree);
}

bool SorvantaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

} // namespace sorvanta

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new sorvanta::SorvantaProcessor();
}
