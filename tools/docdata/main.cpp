// sorvanta-docdata: computes the data behind the user guide's pictures from the real processor
// and engine, as comma-separated tables in one folder.
//     sorvanta-docdata OUTPUT_FOLDER

#include "Figures.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace
{
int writeTables (const std::filesystem::path& folder)
{
    using namespace sorvanta::docdata;

    const auto chord = chordThroughModels();
    const auto voicing = voicings();
    const std::pair<const char*, CsvTable> tables[] = {
        { "delay-sweep.csv", delaySweep() },
        { "path-response.csv", pathResponse() },
        { "chord-spectrogram.csv", chord.spectrogram },
        { "stereo-goniometer.csv", chord.goniometer },
        { "stereo-correlation.csv", chord.correlation },
        { "voicing-sweep.csv", voicing.sweep },
        { "voicings.csv", voicing.summary },
    };

    for (const auto& [name, table] : tables)
        if (! table.writeTo ((folder / name).string()))
            throw std::runtime_error ("cannot write " + (folder / name).string());
    return 0;
}
}

int main (int argc, char** argv)
{
    if (argc != 2 || std::string (argv[1]).rfind ("-", 0) == 0)
    {
        std::cerr << "usage: sorvanta-docdata OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code ignored;
    std::filesystem::create_directories (folder, ignored);

    // The parameter tree expects the framework's message system to exist.
    juce::ScopedJuceInitialiser_GUI framework;
    try
    {
        return writeTables (folder);
    }
    catch (const std::exception& e)
    {
        std::cerr << "sorvanta-docdata: " << e.what() << "\n";
        return 1;
    }
}
