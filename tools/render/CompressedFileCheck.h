#pragma once

#include <juce_core/juce_core.h>

namespace sorvanta::render
{
// The framework's FLAC and Ogg readers decode damaged stretches as silence without a word, so
// a damaged file would render without complaint. This decodes a FLAC or Ogg Vorbis file once
// through the codec libraries themselves and returns one error line if any part is damaged or
// missing (bad checksums, lost sync, a cut-off end); empty for an intact file.
// Files are told apart by their first bytes (or a .flac name, for FLAC behind an ID3 tag),
// before the framework's readers see them: those refuse a cut-off Ogg file with no reason.
juce::String checkCompressedFile (const juce::File& file);
juce::String checkFlacFile (const juce::File& file);
juce::String checkOggVorbisFile (const juce::File& file);

} // namespace sorvanta::render
