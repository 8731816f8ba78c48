/*
 * Finds the plug-in inside a bundle and creates an instance of it. The file extension picks the
 * hosting format, findDescription scans the bundle with it, and loadPlugin hands both format and
 * description to a format manager that builds the instance. describePlugin stops after the scan.
 * Failures come back as a false or empty result with the reason in error.
 */
#include "PluginLoader.h"

#include "ErrorStream.h"

namespace sorvanta::render
{
namespace
{
    // The extension alone decides, in any letter case; nullptr means that neither format applies.
    std::unique_ptr<juce::AudioPluginFormat> formatFor (const juce::File& bundle)
    {
        const auto ext = bundle.getFileExtension().toLowerCase();
        if (ext == ".vst3")
            return std::make_unique<juce::VST3PluginFormat>();
        if (ext == ".lv2")
            return std::make_unique<juce::LV2PluginFormat>();
        return nullptr;
    }

    bool findDescription (juce::AudioPluginFormat& format, const juce::File& bundle,
                          juce::PluginDescription& description, juce::String& error)
    {
        // Checked before the scan so that a mistyped path gets its own message and not "no plug-in
        // found".
        if (! bundle.exists())
        {
            error = "plug-in bundle not found: " + bundle.getFullPathName();
            return false;
        }

        juce::OwnedArray<juce::PluginDescription> found;
        {
            // The LV2 scan first tries the bundle path as a plug-in URI, and the LV2 library
            // complains about that on stderr; our own error lines stay the only ones.
            ScopedQuietErrorStream quiet;
            format.findAllTypesForFile (found, bundle.getFullPathName());
        }
        if (found.isEmpty())
        {
            error = "no plug-in found in " + bundle.getFullPathName();
            return false;
        }

        // Copied by value, because found deletes its descriptions when this function returns. A
        // bundle with several plug-ins yields its first.
        description = *found.getFirst();
        return true;
    }
}

bool describePlugin (const juce::File& bundle, juce::PluginDescription& description, juce::String& error)
{
    auto format = formatFor (bundle);
    if (format == nullptr)
    {
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return false;
    }
    return findDescription (*format, bundle, description, error);
}

HostedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    // Starts empty and is returned as it is on every early exit, so callers can test it as a bool.
    HostedPlugin hosted;
    auto format = formatFor (bundle);
    if (format == nullptr)
    {
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return hosted;
    }

    juce::PluginDescription description;
    if (! findDescription (*format, bundle, description, error))
        return hosted;

    hosted.formats = std::make_unique<juce::AudioPluginFormatManager>();
    // The manager takes ownership of the format, hence release(). It travels in the result with
    // the instance, so the format is still there for as long as the instance lives.
    hosted.formats->addFormat (format.release());
    juce::String message;
    // Creation may fail even after a good scan; message then carries the framework's reason, which
    // is added to the error if there is one.
    hosted.instance = hosted.formats->createPluginInstance (description, sampleRate, blockSize, message);
    if (hosted.instance == nullptr)
        error = "could not load " + bundle.getFullPathName() + (message.isNotEmpty() ? ": " + message : juce::String());
    return hosted;
}

} // namespace sorvanta::render
