/*
 * Runs a whole render, from checking paths to moving the finished file into place. runRender opens
 * a Source, loads and configures the plug-in, settles it with silence, then passes the audio
 * through it block by block into a writer. Each step returns an error line, empty on success, and
 * the first error ends the render. Cheap checks come first, so a bad path or file is reported
 * before a plug-in is loaded. The output is written under a temporary name, so a failed render
 * leaves an existing file as it was.
 */
#include "Renderer.h"

#include "AudioFileTypes.h"
#include "DemoSignal.h"
#include "ErrorStream.h"
#include "InputFile.h"
#include "ParameterSettings.h"
#include "PluginLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace sorvanta::render
{
namespace
{
    // Sources of audio: a file reader or the synthesised demo buffer.
    struct Source
    {
        // Null for the demo signal; read() uses this to choose between the file and the buffer.
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioBuffer<float> demo;
        double sampleRate = 0;
        int channels = 0;
        juce::int64 length = 0;

        // Fills the first n samples of dest from position start. The caller keeps start + n within
        // length, which the copy from the demo buffer relies on.
        void read (juce::AudioBuffer<float>& dest, juce::int64 start, int n)
        {
            if (reader != nullptr)
                reader->read (&dest, 0, n, start, true, channels > 1);
            else
                for (int c = 0; c < channels; ++c)
                    dest.copyFrom (c, 0, demo, c, (int) start, n);
        }
    };

    juce::String openSource (const RenderOptions& o, Source& source)
    {
        if (o.demo)
        {
            source.demo = makeDemoSignal();
            source.sampleRate = demoSampleRate;
            source.channels = source.demo.getNumChannels();
            source.length = source.demo.getNumSamples();
            return {};
        }

        if (auto error = openInputFile (o.input, source.reader); error.isNotEmpty())
            return error;
        source.sampleRate = source.reader->sampleRate;
        source.channels = (int) source.reader->numChannels;
        source.length = source.reader->lengthInSamples;
        return {};
    }

    juce::String checkOutputPath (const RenderOptions& o)
    {
        // Links are resolved on both sides, so an output that is a link to the input is caught.
        // This comes before the --force test, so --force cannot lift it.
        if (! o.demo && o.output.getLinkedTarget() == o.input.getLinkedTarget())
            return "refusing to overwrite the input file " + o.input.getFullPathName();
        // Tested before exists(), which is also true for a directory, so that the message does not
        // suggest --force.
        if (o.output.isDirectory())
            return "output is a directory: " + o.output.getFullPathName();
        if (o.output.exists() && ! o.force)
            return "output file exists: " + o.output.getFullPathName() + " (use --force to overwrite)";
        if (! o.output.getParentDirectory().isDirectory())
            return "output folder does not exist: " + o.output.getParentDirectory().getFullPathName();
        return {};
    }

    class Progress
    {
    public:
        explicit Progress (bool enabled) : show (enabled && errorStreamIsTerminal()) {}

        void update (double fraction)
        {
            const int percent = (int) (fraction * 100.0);
            // Redraws only when the whole percentage changes, so small blocks do not flood the
            // terminal. last starts at -1, so 0% is drawn as well.
            if (! show || percent == last)
                return;
            last = percent;
            // The bar is 40 characters wide: 50% gives 20 filled and 20 empty. The carriage return
            // draws it over the previous one.
            const int filled = percent * 40 / 100;
            std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                          juce::String::repeatedString (".", 40 - filled).toRawUTF8(), percent);
            std::fflush (stderr);
        }

        void finish()
        {
            // Ends the bar's line, but only if a bar was drawn.
            if (show && last >= 0)
                std::fprintf (stderr, "\n");
        }

    private:
        bool show;
        int last = -1;
    };

    juce::String writeWholeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        // If this function returns early, the temporary file is deleted as temp goes out of scope.
        juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
        {
            // Always a 24-bit WAV, whatever --bits or the path's extension says. The inner scope
            // closes the writer, which completes the header, before the file is moved.
            juce::WavAudioFormat wav;
            auto writer = createAudioWriter (wav, temp.getFile(), sampleRate, audio.getNumChannels(), 24);
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
                return "cannot write " + file.getFullPathName();
        }
        if (! temp.overwriteTargetFileWithTemporary())
            return "cannot write " + file.getFullPathName();
        return {};
    }

    // The channel count the plug-in runs with: the file's, or stereo for a mono file where the
    // format offers no mono layout (LV2). A mono file then feeds both inputs and the left output
    // is kept, which is what the plug-in does itself on a mono bus.
    int configureBuses (juce::AudioPluginInstance& plugin, int channels, juce::String& error)
    {
        // The file's own count is tried first, so a mono file runs in mono wherever the plug-in
        // allows it.
        for (const int count : { channels, 2 })
        {
            const auto set = juce::AudioChannelSet::canonicalChannelSet (count);
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            if (plugin.setBusesLayout (layout))
                return count;
        }
        error = "the plug-in accepts neither a " + juce::AudioChannelSet::canonicalChannelSet (channels).getDescription()
                + " nor a stereo layout";
        // Zero channels stands for failure; runRender tests for it.
        return 0;
    }

    void runSilence (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize, int total)
    {
        juce::MidiBuffer midi;
        // The last block may be short: a total of 1200 with blocks of 512 runs 512, 512 and 176.
        for (int done = 0; done < total; done += blockSize)
        {
            // Cleared every time, because processBlock writes its output over its input.
            buffer.clear();
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                           std::min (blockSize, total - done));
            plugin.processBlock (view, midi);
        }
    }
}

juce::String runRender (const RenderOptions& o)
{
    if (auto error = checkOutputPath (o); error.isNotEmpty())
        return error;
    if (o.saveDemoInput != juce::File() && o.saveDemoInput.exists() && ! o.force)
        return "output file exists: " + o.saveDemoInput.getFullPathName() + " (use --force to overwrite)";

    auto format = outputFormatFor (o.output);
    if (format == nullptr)
        return "unknown output type '" + o.output.getFileExtension() + "' (use .wav, .aif, .aiff, .flac, .ogg or .oga)";

    Source source;
    if (auto error = openSource (o, source); error.isNotEmpty())
        return error;

    juce::String bitsError;
    // Zero means that the wanted depth cannot be used, with the reason in bitsError. The reader is
    // null for the demo, which has no file format of its own.
    const int bitDepth = outputBitDepth (*format, o.sampleFormat, source.reader.get(), bitsError);
    if (bitDepth == 0)
        return bitsError;

    // Written before the plug-in is loaded, so the dry file stays even if a later step fails.
    if (o.demo && o.saveDemoInput != juce::File())
        if (auto e = writeWholeFile (o.saveDemoInput, source.demo, source.sampleRate); e.isNotEmpty())
            return e;

    juce::String error;
    auto plugin = loadPlugin (o.plugin, source.sampleRate, o.blockSize, error);
    if (! plugin)
        return error;

    // The layout must be settled before prepareToPlay, where a plug-in sets itself up for its
    // channels.
    const int pluginChannels = configureBuses (*plugin, source.channels, error);
    if (pluginChannels == 0)
        return error;
    if (auto e = applySettings (*plugin, o.settings); e.isNotEmpty())
        return e;

    // prepareToPlay does not record the rate and block size in the processor itself, so the host
    // sets them first.
    plugin->setRateAndBufferSizeDetails (source.sampleRate, o.blockSize);
    plugin->prepareToPlay (source.sampleRate, o.blockSize);
    // The framework's LV2 hosting builds the plug-in afresh in prepareToPlay from the old
    // instance's state, which has not yet been sent the values set above: they would be lost.
    // Set again, they reach the plug-in in its first pre-roll block, and the pre-roll lets every
    // glide and switch settle. A VST3 plug-in already has them; the same values change nothing.
    if (auto e = applySettings (*plugin, o.settings); e.isNotEmpty())
        return e;

    juce::AudioBuffer<float> buffer (pluginChannels, o.blockSize);
    runSilence (*plugin, buffer, o.blockSize, (int) (prerollSeconds * source.sampleRate));
    // Reset comes after the pre-roll, once the settings have reached the plug-in and before the
    // first real sample.
    plugin->reset();

    // Everything goes to a temporary file beside the output, moved into place only when the
    // whole render has succeeded.
    juce::TemporaryFile temp (o.output, juce::TemporaryFile::useHiddenFile);
    {
        // The writer lives in this inner scope so that it is closed before the file is moved;
        // otherwise an incomplete file could be put in place.
        auto writer = createAudioWriter (*format, temp.getFile(), source.sampleRate, source.channels, bitDepth);
        if (writer == nullptr)
            return "cannot write " + juce::String (source.channels) + " channels at " + juce::String (source.sampleRate)
                   + " Hz as " + format->getFormatName() + (bitDepth == 32 ? juce::String() : ", " + juce::String (bitDepth) + "-bit");

        // Only for audio longer than ten seconds, 441000 samples at 44.1 kHz, so the six-second
        // demo shows no bar.
        Progress progress (! o.quiet && source.length > (juce::int64) (10.0 * source.sampleRate));
        juce::MidiBuffer midi;
        for (juce::int64 pos = 0; pos < source.length; pos += o.blockSize)
        {
            // The last block holds what is left: a length of 1300 with blocks of 512 gives 512,
            // 512 and 276, so the output is exactly as long as the input.
            const int n = (int) std::min ((juce::int64) o.blockSize, source.length - pos);
            // A view on the first n samples of buffer, not a copy; every block reuses the same
            // memory.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), pluginChannels, n);
            view.clear();
            source.read (view, pos, n);
            // Runs only for a mono file in a stereo layout, where it copies the left input to the
            // right. With equal counts the loop does nothing.
            for (int c = source.channels; c < pluginChannels; ++c)
                view.copyFrom (c, 0, view, 0, 0, n);
            // The plug-in may leave events of its own in midi; they must not come back as input
            // for the next block.
            midi.clear();
            plugin->processBlock (view, midi);
            // Another view on the same memory, limited to the file's channels, so a mono file
            // keeps just the left output.
            juce::AudioBuffer<float> written (view.getArrayOfWritePointers(), source.channels, n);
            // Returning here destroys the writer and then temp, which removes the partial file.
            if (! writer->writeFromAudioSampleBuffer (written, 0, n))
                return "writing " + o.output.getFullPathName() + " failed (disk full?)";
            progress.update ((double) (pos + n) / (double) source.length);
        }
        progress.finish();
    } // the writer completes the file's header as it closes

    plugin->releaseResources();
    // This replaces an output file that already exists, which checkOutputPath allows only with
    // --force.
    if (! temp.overwriteTargetFileWithTemporary())
        return "cannot move the rendered file into place at " + o.output.getFullPathName();
    return {};
}

} // namespace sorvanta::render
