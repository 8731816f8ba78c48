// AIFF headers as downloaded files may carry them: counts that promise more markers or
// comments than their chunk holds.

#include "AudioFileTypes.h"
#include "RenderTestSupport.h"

using sorvanta::testing::Renderer;

namespace
{
void bigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.writeByte ((char) ((value >> shift) & 0xff));
}

// A valid mono 16-bit AIFF of four frames at 44.1 kHz whose one extra chunk (MARK or COMT)
// announces 65535 entries but holds one.
juce::MemoryBlock aiffWithOverstatedChunk (const char* chunk)
{
    juce::MemoryOutputStream body;
    body.write ("AIFF", 4);
    body.write ("COMM", 4);
    bigEndian (body, 18, 4);
    bigEndian (body, 1, 2);    // channels
    bigEndian (body, 4, 4);    // frames
    bigEndian (body, 16, 2);   // bits
    const unsigned char rate[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }; // 44100 Hz
    body.write (rate, 10);

    body.write (chunk, 4);
    const bool marker = juce::String (chunk) == "MARK";
    // MARK: id, position, a pascal string "x" (padded to even); COMT: time, marker, empty text.
    bigEndian (body, marker ? 2 + 2 + 4 + 2 : 2 + 4 + 2 + 2, 4);
    bigEndian (body, 0xffff, 2);
    if (marker)
    {
        bigEndian (body, 1, 2);
        bigEndian (body, 0, 4);
        bigEndian (body, 1, 1);
        body.write ("x", 1);
    }
    else
    {
        bigEndian (body, 0, 4);
        bigEndian (body, 0, 2);
        bigEndian (body, 0, 2);
    }

    body.write ("SSND", 4);
    bigEndian (body, 8 + 8, 4);
    bigEndian (body, 0, 4);
    bigEndian (body, 0, 4);
    for (int i = 0; i < 4; ++i)
        bigEndian (body, (juce::uint32) (1000 * i), 2);

    juce::MemoryOutputStream file;
    file.write ("FORM", 4);
    bigEndian (file, (juce::uint32) body.getDataSize(), 4);
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}
} // namespace

// The reader takes the entries that are there and reads the audio: a count that overstates
// them no longer makes it read (and store) tens of thousands of empty ones, which took seconds
// for a file of a few hundred bytes.
TEST_F (Renderer, AiffCountsBeyondTheirChunkReadOnlyWhatIsThere)
{
    struct Case
    {
        const char* chunk;
        const char* countKey;
    };
    for (const auto& c : { Case { "MARK", "NumCuePoints" }, Case { "COMT", "NumCueNotes" } })
    {
        SCOPED_TRACE (c.chunk);
        const auto aiff = file (juce::String ("overstated-") + c.chunk + ".aif");
        const auto bytes = aiffWithOverstatedChunk (c.chunk);
        ASSERT_TRUE (aiff.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto reader = sorvanta::render::createAudioReader (aiff);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 4);
        EXPECT_EQ (reader->metadataValues.getValue (c.countKey, {}), "1");
        EXPECT_LT (reader->metadataValues.size(), 10);

        juce::AudioBuffer<float> samples (1, 4);
        ASSERT_TRUE (reader->read (&samples, 0, 4, 0, true, false));
        EXPECT_FLOAT_EQ (samples.getSample (0, 3), 3000.0f / 32768.0f);
    }
}
