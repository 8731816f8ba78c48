/*
 * Turns the command line into a RenderOptions or a one-line error. parseCommandLine walks the
 * arguments once, filling options and collecting whatever is not an option as a positional file
 * name. Checks that depend on several arguments wait until the walk is over, so options and files
 * can come in any order. It looks at the text only: whether files exist or parameters are known is
 * left to later steps.
 */
#include "RenderOptions.h"

namespace sorvanta::render
{
namespace
{
    // Leaves options empty, which is how a caller tells an error from a usable result.
    ParseResult failure (const juce::String& message)
    {
        ParseResult r;
        r.error = message;
        return r;
    }

    // Resolves a relative path against the current folder; getChildFile returns an absolute path
    // as it is.
    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

juce::String usageText()
{
    // The limits and defaults in this text are written out by hand, so a change to the parser or
    // to the defaults in RenderOptions must be made here too.
    return "Usage: sorvanta-render [options] INPUT OUTPUT\n"
           "       sorvanta-render [options] --demo OUTPUT\n"
           "\n"
           "Renders an audio file through the Sorvanta plug-in, loaded from its bundle the way a\n"
           "host loads it, at the file's sample rate and channel count.\n"
           "\n"
           "Options:\n"
           "  --set NAME=VALUE   set a parameter by name with the plug-in's own value texts,\n"
           "                     e.g. --set Model=DIMD --set Depth=70 --set Speed=1/4 --set Sync=on\n"
           "                     --set Voice=3 --set Mix=40\n"
           "  --plugin PATH      the .vst3 or .lv2 bundle to load (default: the one built with this\n"
           "                     tool; an installed tool searches ~/.vst3, ~/.lv2, then lib/vst3 and\n"
           "                     lib/lv2 under its own prefix, /usr/local and /usr)\n"
           "  --bits 16|24|32f   output sample format (default: the input's own; 24 for Ogg, MP3\n"
           "                     and --demo input). 32f is 32-bit float, WAV only\n"
           "  --block N          host block size in samples, 1 to 65536 (default 512)\n"
           "  --demo             render a few seconds of synthesised chords instead of an input file\n"
           "  --save-demo-input PATH  with --demo, also write the dry chords to PATH (WAV)\n"
           "  --force            overwrite an existing output file (never the input)\n"
           "  --quiet            no progress bar\n"
           "  --verbose          say which plug-in bundle is used\n"
           "  --help             this text\n"
           "\n"
           "Reads WAV, AIFF, FLAC, Ogg Vorbis and MP3. The output's extension chooses its type:\n"
           ".wav, .aif/.aiff, .flac, .ogg/.oga (Vorbis, about 256 kbit/s for stereo at 44.1 kHz).\n";
}

ParseResult parseCommandLine (const juce::StringArray& args, const juce::File& defaultPlugin)
{
    RenderOptions options;
    // The default stands unless --plugin replaces it. For options that take one value the last use
    // wins, while --set adds to a list.
    options.plugin = defaultPlugin;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument as the current option's value and moves i past it, so the loop
        // does not read it again as an option. The argument is taken whatever it looks like, so a
        // value may begin with a dash. Returns false at the end of the line, leaving i alone.
        auto needValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };

        juce::String value;
        if (arg == "--help" || arg == "-h")
        {
            // Help ends parsing at once: later arguments are not looked at, though an error in an
            // earlier one has already been returned.
            ParseResult r;
            r.helpRequested = true;
            return r;
        }
        if (arg == "--demo")
            options.demo = true;
        else if (arg == "--force")
            options.force = true;
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--bits")
        {
            if (! needValue (value))
                return failure ("--bits needs 16, 24 or 32f");
            if (value == "16")
                options.sampleFormat = SampleFormat::int16;
            else if (value == "24")
                options.sampleFormat = SampleFormat::int24;
            else if (value == "32f")
                options.sampleFormat = SampleFormat::float32;
            else
                return failure ("--bits needs 16, 24 or 32f, got '" + value + "'");
        }
        else if (arg == "--set")
        {
            if (! needValue (value))
                return failure ("--set needs NAME=VALUE");
            const int eq = value.indexOfChar ('=');
            // Covers both a missing sign (-1) and an empty name (0).
            if (eq <= 0)
                return failure ("--set needs NAME=VALUE, got '" + value + "'");
            // Only the first equals sign splits, so "A=b=c" gives the name "A" and the text "b=c".
            // An empty text is let through here and judged when the parameter is set.
            options.settings.emplace_back (value.substring (0, eq).trim(), value.substring (eq + 1));
        }
        else if (arg.startsWith ("--set="))
        {
            // The joined form: "--set=Mix=40" loses everything up to its first equals sign, and
            // the remaining "Mix=40" is split as above.
            value = arg.fromFirstOccurrenceOf ("=", false, false);
            const int eq = value.indexOfChar ('=');
            if (eq <= 0)
                return failure ("--set needs NAME=VALUE, got '" + value + "'");
            options.settings.emplace_back (value.substring (0, eq).trim(), value.substring (eq + 1));
        }
        else if (arg == "--plugin")
        {
            if (! needValue (value))
                return failure ("--plugin needs a path");
            options.plugin = fileFromArgument (value);
        }
        else if (arg == "--save-demo-input")
        {
            if (! needValue (value))
                return failure ("--save-demo-input needs a path");
            options.saveDemoInput = fileFromArgument (value);
        }
        else if (arg == "--block")
        {
            // Digits only, so a sign or a fraction is refused. At most six of them keep the number
            // at 999999 or below, well within an int, before the range check.
            if (! needValue (value) || ! value.containsOnly ("0123456789") || value.length() > 6)
                return failure ("--block needs a whole number of samples");
            options.blockSize = value.getIntValue();
            if (options.blockSize < 1 || options.blockSize > 65536)
                return failure ("--block must be between 1 and 65536");
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            return failure ("unknown option '" + arg + "' (see --help)");
        else
            positional.add (arg);
    }

    // With --demo the chords take the place of the input, so one file name is left. A lone "-"
    // counts as a file name too, since the unknown-option test wants more than one character.
    const int expected = options.demo ? 1 : 2;
    if (positional.size() != expected)
        return failure (options.demo ? "--demo takes exactly one OUTPUT file (see --help)"
                                     : "expected INPUT and OUTPUT files (see --help)");

    if (options.demo)
        options.output = fileFromArgument (positional[0]);
    else
    {
        options.input = fileFromArgument (positional[0]);
        options.output = fileFromArgument (positional[1]);
    }

    // Checked after the loop because --demo may come after --save-demo-input.
    if (options.saveDemoInput != juce::File() && ! options.demo)
        return failure ("--save-demo-input only goes with --demo");

    ParseResult r;
    // Options are handed over only here, after every check has passed.
    r.options = std::move (options);
    return r;
}

} // namespace sorvanta::render
