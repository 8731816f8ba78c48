#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace sorvanta::render
{
// A loaded plug-in together with the format that loaded it: some formats keep state shared by
// their instances, so the format outlives the instance.
struct HostedPlugin
{
    std::unique_ptr<juce::AudioPluginFormatManager> formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    HostedPlugin() = default;
    HostedPlugin (HostedPlugin&&) = default;
    HostedPlugin& operator= (HostedPlugin&& other) noexcept
    {
        instance = std::move (other.instance);
        formats = std::move (other.formats);
        return *this;
    }
    ~HostedPlugin() { instance.reset(); }

    explicit operator bool() const noexcept { return instance != nullptr; }
    juce::AudioPluginInstance* operator->() const noexcept { return instance.get(); }
    juce::AudioPluginInstance& operator*() const noexcept { return *instance; }
};

// Loads a plug-in bundle (.vst3 or .lv2) through the framework's own plug-in hosting, the
// code path a host uses. Returns an empty result and fills error when it cannot be loaded.
HostedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

// The description a host's scan records for the bundle's first plug-in.
bool describePlugin (const juce::File& bundle, juce::PluginDescription& description, juce::String& error);

} // namespace sorvanta::render
