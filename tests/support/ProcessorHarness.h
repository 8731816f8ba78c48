/*
 * Stands in for a host around a SorvantaProcessor: it supplies a transport, sets parameters, feeds
 * audio block by block and compares results bit for bit. A typical test makes a signal with
 * makeSines, runs it through processInBlocks, which overwrites it with the output, and compares
 * that with another buffer.
 */
#pragma once

#include "processor/SorvantaProcessor.h"

#include <cmath>

namespace sorvanta::testing
{
// A play head whose answers the test sets directly.
struct FakePlayHead final : juce::AudioPlayHead
{
    // False makes getPosition return nothing at all. Clearing bpm or ppq instead gives a position
    // that lacks just that field.
    bool hasPosition = true;
    juce::Optional<double> bpm = 120.0;
    juce::Optional<double> ppq = 0.0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }
};

// Takes the value in the parameter's own units and normalises it to 0..1 before setting it as a
// host would. The id must be one the processor has.
inline void setParameter (SorvantaProcessor& p, const char* id, float plainValue)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

// A stereo test signal: sines of different frequencies left and right.
inline juce::AudioBuffer<float> makeSines (int numSamples, double rate, int offset = 0, float level = 0.5f)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The offset counts samples already made, so a second buffer with offset 512 continues the
        // phase of a first one of 512.
        const double t = (offset + i) / rate;
        b.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t));
        b.setSample (1, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 660.0 * t));
    }
    return b;
}

// Runs a whole buffer through the processor in host blocks of the given size.
inline void processInBlocks (SorvantaProcessor& p, juce::AudioBuffer<float>& audio, int blockSize, bool bypassed = false)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const int n = std::min (blockSize, audio.getNumSamples() - start);
        // The view refers to the caller's samples without copying, so the output replaces the
        // input in place.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        if (bypassed)
            p.processBlockBypassed (view, midi);
        else
            p.processBlock (view, midi);
    }
}

// Compares bits, not values: 0.0 and -0.0 differ, while NaNs with the same bits match. A negative
// channel count means all channels of a; b may have more.
inline bool buffersIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels = -1)
{
    if (channels < 0)
        channels = a.getNumChannels();
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() < channels || b.getNumChannels() < channels)
        return false;
    for (int c = 0; c < channels; ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

} // namespace sorvanta::testing
