// The standalone app plays the processor through the framework's AudioProcessorPlayer. An audio
// device may hand it a longer block than the buffer size it announced (JACK does after a
// buffer-size change); the player must then neither write past its scratch storage nor play
// anything other than what the announced-size blocks would have given.

#include "support/ProcessorHarness.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A device that exists only to tell the player its rate, buffer size and channels.
class AnnouncedDevice final : public juce::AudioIODevice
{
public:
    AnnouncedDevice (int inputs, int outputs, int blockSize)
        : juce::AudioIODevice ("test", "test"), numIns (inputs), numOuts (outputs), block (blockSize) {}

    juce::StringArray getOutputChannelNames() override { return names (numOuts); }
    juce::StringArray getInputChannelNames() override { return names (numIns); }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return bits (numOuts); }
    juce::BigInteger getActiveInputChannels() const override { return bits (numIns); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::StringArray names (int n)
    {
        juce::StringArray result;
        for (int i = 0; i < n; ++i)
            result.add ("channel " + juce::String (i + 1));
        return result;
    }

    static juce::BigInteger bits (int n)
    {
        juce::BigInteger result;
        result.setRange (0, n, true);
        return result;
    }

    int numIns, numOuts, block;
};

// Plays `input` through a fresh processor in device blocks of `deviceBlock` samples, on a
// device that announced `announced`; returns what the device's outputs received.
juce::AudioBuffer<float> playThroughPlayer (const juce::AudioBuffer<float>& input, int numOutputs,
                                            int announced, int deviceBlock)
{
    sorvanta::SorvantaProcessor processor;
    sorvanta::testing::setParameter (processor, "Model", 3.0f);
    sorvanta::testing::setParameter (processor, "Depth", 80.0f);

    AnnouncedDevice device (input.getNumChannels(), numOutputs, announced);
    juce::AudioProcessorPlayer player;
    player.setProcessor (&processor);
    player.audioDeviceAboutToStart (&device);

    const auto total = input.getNumSamples();
    juce::AudioBuffer<float> output (numOutputs, total);
    output.clear();

    for (int start = 0; start < total; start += deviceBlock)
    {
        const auto length = juce::jmin (deviceBlock, total - start);
        const float* ins[2] = { input.getReadPointer (0, start), input.getReadPointer (1, start) };
        float* outs[2] = { output.getWritePointer (0, start),
                           numOutputs > 1 ? output.getWritePointer (1, start) : nullptr };
        player.audioDeviceIOCallbackWithContext (ins, input.getNumChannels(), outs, numOutputs, length, {});
    }

    player.audioDeviceStopped();
    player.setProcessor (nullptr);
    return output;
}
} // namespace

// With a single output the processor's second channel lives in the player's scratch buffer,
// which is what a longer block used to overrun; with two outputs the audio goes straight to
// the device. Either way the long blocks must sound exactly like the announced ones.
TEST (StandalonePlayer, BlocksLongerThanAnnouncedPlayAsTheAnnouncedBlocksWould)
{
    constexpr int announced = 64;
    const auto input = sorvanta::testing::makeSines (announced * 3 * 20 + 17, 48000.0);

    for (const int numOutputs : { 1, 2 })
    {
        SCOPED_TRACE ("outputs: " + std::to_string (numOutputs));
        const auto expected = playThroughPlayer (input, numOutputs, announced, announced);

        for (const int deviceBlock : { announced * 3, announced * 3 + 5 })
        {
            SCOPED_TRACE ("device block: " + std::to_string (deviceBlock));
            const auto played = playThroughPlayer (input, numOutputs, announced, deviceBlock);

            for (int ch = 0; ch < numOutputs; ++ch)
                EXPECT_EQ (0, std::memcmp (expected.getReadPointer (ch), played.getReadPointer (ch),
                                           sizeof (float) * (size_t) input.getNumSamples()))
                    << "channel " << ch;
        }
    }
}
