/*
 * Joins the host to the chorus driver, the parameter tree and the presets. The constructor builds
 * the parameters and hands their raw values to the driver; each audio block then goes to the
 * driver with a view of the host's transport. Program calls are passed to the preset manager.
 * Saving writes a copy of the parameter tree, with the window size and preset details added, as
 * binary-wrapped XML. Restoring works in a fixed order: read the block, adapt older states, fill
 * in missing parameters, replace the live tree, set exact values, then restore the preset details.
 */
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
    // These pointers can be fetched here and not earlier, because the parameter tree has to exist
    // first. They point at atomics the tree owns, and Sync's is kept as well for the Speed text
    // functions.
    syncParameterValue = parameters.getRawParameterValue (ParamID::sync);
    DriverParameters raw;
    raw.on = parameters.getRawParameterValue (ParamID::on);
    raw.model = parameters.getRawParameterValue (ParamID::model);
    raw.depth = parameters.getRawParameterValue (ParamID::depth);
    raw.speed = parameters.getRawParameterValue (ParamID::speed);
    raw.sync = syncParameterValue;
    raw.vintage = parameters.getRawParameterValue (ParamID::vintage);
    raw.voice = parameters.getRawParameterValue (ParamID::voice);
    raw.mix = parameters.getRawParameterValue (ParamID::mix);
    driver.bindParameters (raw);
}

SorvantaProcessor::~SorvantaProcessor() = default;

// Runs while the parameters member is still being constructed, so nothing in here may use that
// member. The Speed functions capture this, which works because the processor owns the parameters
// and because syncParameterValue is declared before them and is already null by then.
juce::AudioProcessorValueTreeState::ParameterLayout SorvantaProcessor::createParameters()
{
    using namespace juce;

    auto depthAttributes = AudioParameterFloatAttributes()
                               .withStringFromValueFunction ([] (float v, int) { return depthToText (v); })
                               .withValueFromStringFunction ([] (const String& t) { return textToDepth (t); });

    // Speed's text depends on the Sync switch: the same stored value reads as a rate when
    // free-running and as a tempo division when synced, 0.5 being "1/4". Both directions ask
    // isSynced at the moment of the call, so typed text is read in the mode then in force.
    auto speedAttributes = AudioParameterFloatAttributes()
                               .withStringFromValueFunction ([this] (float v, int) { return speedToText (v, isSynced()); })
                               .withValueFromStringFunction ([this] (const String& t) { return textToSpeed (t, isSynced()); });

    auto mixAttributes = AudioParameterFloatAttributes()
                             .withLabel ("%")
                             .withStringFromValueFunction ([] (float v, int) { return depthToText (v); })
                             .withValueFromStringFunction ([] (const String& t) { return textToDepth (t); });

    // From 0 to 1 with no step (interval 0) and no skew (1), so a parameter's plain value and its
    // normalised value are the same number.
    const NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0f, 1.0f, false);

    AudioProcessorValueTreeState::ParameterLayout layout;
    // The defaults in this layout have to agree with the first row of the factory presets, which a
    // fresh instance presents as program 0: DEPTH 0.5, VOICE index 0 and MIX 1.0 stand in both
    // places.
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
    // Added after the first release (see parametersAddedAfterFirstRelease).
    layout.add (std::make_unique<AudioParameterFloat> (ParameterID { ParamID::mix, versionHintFor (ParamID::mix) }, "MIX", unitRange,
                                                       1.0f, mixAttributes));
    return layout;
}

// The null check covers calls made during construction, before the pointer is set; they count as
// not synced. A switch's raw value is 0 or 1, so 0.5 splits the two.
bool SorvantaProcessor::isSynced() const noexcept
{
    return syncParameterValue != nullptr && syncParameterValue->load (std::memory_order_relaxed) > 0.5f;
}

const juce::String SorvantaProcessor::getName() const { return "Sorvanta"; }

void SorvantaProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    driver.prepare (newSampleRate, maximumExpectedSamplesPerBlock);
    // Zero tells the host to apply no delay compensation to this plug-in.
    setLatencySamples (0);
}

namespace
{
    // The host's play head as the driver's tempo sync reads it.
    class PlayHeadTransport final : public TransportSource
    {
    public:
        explicit PlayHeadTransport (juce::AudioPlayHead* head) noexcept : playHead (head) {}

        // Whatever the host leaves out keeps the default of TransportState, so a missing play
        // head, position or tempo is not an error. Tempo and position are taken independently of
        // each other.
        TransportState read() noexcept override
        {
            TransportState state;
            if (playHead == nullptr)
                return state;
            if (const auto position = playHead->getPosition())
            {
                if (const auto bpm = position->getBpm())
                    state.bpm = *bpm;
                // The playing flag is taken together with the beat position: a host that reports
                // running transport but no position leaves the flag at its default.
                if (const auto ppq = position->getPpqPosition())
                {
                    state.ppqPosition = *ppq;
                    state.playing = position->getIsPlaying();
                }
            }
            return state;
        }

    private:
        // Borrowed from the host and valid during the audio callback, which is why a new wrapper
        // is made on the stack for each block.
        juce::AudioPlayHead* playHead;
    };
}

// Works in place: the driver reads its input from the same channels it writes its output to. The
// false argument marks the block as not bypassed.
void SorvantaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    PlayHeadTransport transport (getPlayHead());
    driver.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), false, &transport);
}

// Bypassed blocks still go through the driver, with the flag set, so it keeps receiving audio and
// transport while the host has the plug-in bypassed.
void SorvantaProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    PlayHeadTransport transport (getPlayHead());
    driver.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), true, &transport);
}

void SorvantaProcessor::reset()
{
    driver.requestReset();
}

void SorvantaProcessor::releaseResources() {}

// Asks the host to keep processing for 50 ms after the input ends, which is 2400 samples at 48
// kHz.
double SorvantaProcessor::getTailLengthSeconds() const { return 0.05; }
bool SorvantaProcessor::acceptsMidi() const { return false; }
bool SorvantaProcessor::producesMidi() const { return false; }

// The caller takes ownership of the new editor and deletes it.
juce::AudioProcessorEditor* SorvantaProcessor::createEditor() { return new SorvantaEditor (*this); }
bool SorvantaProcessor::hasEditor() const { return true; }

int SorvantaProcessor::getNumPrograms() { return numFactoryPresets; }
int SorvantaProcessor::getCurrentProgram() { return presets.getCurrentProgram(); }
void SorvantaProcessor::setCurrentProgram (int index) { presets.setCurrentProgram (index); }
const juce::String SorvantaProcessor::getProgramName (int index) { return PresetManager::factoryName (index); }
// Program names come from the constant factory table, so a host's request to rename one is
// ignored.
void SorvantaProcessor::changeProgramName (int, const juce::String&) {}

void SorvantaProcessor::setEditorSize (int width, int height) noexcept
{
    editorWidth.store (width, std::memory_order_relaxed);
    editorHeight.store (height, std::memory_order_relaxed);
}

void SorvantaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A copy, so the properties added below end up in the saved block without touching the live
    // tree.
    auto state = parameters.copyState();
    state.setProperty (SavedState::editorWidthProperty, getEditorWidth(), nullptr);
    state.setProperty (SavedState::editorHeightProperty, getEditorHeight(), nullptr);
    presets.saveInto (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvantaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // An unreadable block ends the restore here, before anything has been changed.
    auto tree = SavedState::readTree (data, sizeInBytes);
    if (! tree)
        return;

    // A missing or malformed size reads as 0, which is below the minimum width of 300 and height
    // of 100, so the current size stays. Width and height are accepted or refused as a pair.
    const int width = SavedState::readInt (tree->getProperty (SavedState::editorWidthProperty), 0);
    const int height = SavedState::readInt (tree->getProperty (SavedState::editorHeightProperty), 0);
    if (SavedState::isAcceptableEditorSize (width, height))
        setEditorSize (width, height);

    // Before MIX existed, VOICE changed nothing: whatever such a state holds for it, the project
    // played each model's classic voicing, and goes on doing so.
    if (SavedState::predatesVoicings (*tree))
        SavedState::setParameterValue (*tree, ParamID::voice, 0.0f);

    // A parameter the state does not mention keeps its current value (the tree would otherwise
    // hand it its default when it adds the missing child), except one added after the first
    // release: a state without it was saved before it existed, and plays as it did then, with
    // the parameter at its default.
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! tree->getChildWithProperty ("id", ranged->getParameterID()).isValid())
            {
                // The tree holds plain values while getValue and getDefaultValue return normalised
                // ones, hence the conversion: VOICE at index 2 of 0 to 3 is 0.667 normalised and
                // is stored as 2.
                const float value = isAddedAfterFirstRelease (ranged->getParameterID())
                                        ? ranged->convertFrom0to1 (ranged->getDefaultValue())
                                        : ranged->convertFrom0to1 (ranged->getValue());
                // This has to follow the predatesVoicings test above: once MIX has been added
                // here, an old state would no longer be recognised by its absence.
                tree->appendChild (juce::ValueTree ("PARAM", { { "id", ranged->getParameterID() }, { "value", value } }),
                                   nullptr);
            }

    // Once handed over, the tree is the parameters' own, which a host's autosave writes to under
    // the tree's lock: what follows reads a copy.
    const auto restored = tree->createCopy();
    parameters.replaceState (*tree);
    applyRestoredValues (restored);
    // Comes last, when the parameters already hold the restored values that the preset name and
    // edited mark refer to.
    presets.restoreFrom (restored);
}

void SorvantaProcessor::applyRestoredValues (const juce::ValueTree& state)
{
    // The tree passes over a parameter whose value is within a rounding error of the restored
    // one, or whose snapped value matches it (a switch a host left at 0.36 restored to off), so
    // every parameter is set once more to exactly what the state holds, and the host told.
    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto child = state.getChildWithProperty ("id", ranged->getParameterID());
        if (! child.isValid() || ! child.hasProperty ("value"))
            continue;
        // From the plain value in the state to the normalised one the parameter compares and sets:
        // a VOICE of 2 becomes 0.667.
        const float target = ranged->convertTo0to1 ((float) child["value"]);
        // A value that is not finite is skipped, and one that already matches exactly causes no
        // notification to the host.
        if (std::isfinite (target) && ! juce::exactlyEqual (ranged->getValue(), target))
            ranged->setValueNotifyingHost (target);
    }
}

// Accepts mono to mono and stereo to stereo. Mono in with stereo out is refused, because the
// driver works in place and needs the same channels on both sides.
bool SorvantaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

} // namespace sorvanta

// The entry point JUCE's plug-in wrappers call for each new instance; the caller owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new sorvanta::SorvantaProcessor();
}
