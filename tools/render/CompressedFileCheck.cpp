/*
 * Decodes FLAC and Ogg Vorbis files from start to end and returns a message for the first fault
 * found, or an empty string. The general check chooses a decoder from the first four bytes or the
 * .flac extension and lets other files pass unexamined. The FLAC check collects its counts through
 * decoder callbacks, while the Ogg check walks the pages before it decodes any audio. Built
 * without SORVANTA_CHECK_COMPRESSED_FILES, the three checks return an empty string for any file.
 */
#include "CompressedFileCheck.h"

#if ! SORVANTA_CHECK_COMPRESSED_FILES

namespace sorvanta::render
{
juce::String checkCompressedFile (const juce::File&) { return {}; }
juce::String checkFlacFile (const juce::File&) { return {}; }
juce::String checkOggVorbisFile (const juce::File&) { return {}; }
} // namespace sorvanta::render

#else

#include <FLAC/stream_decoder.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <memory>

namespace sorvanta::render
{
namespace
{
    juce::String damaged (const juce::File& file, const juce::String& what)
    {
        return "input file is damaged (" + what + "): " + file.getFullPathName();
    }

    // Totals gathered during one FLAC decode. The library calls the static functions with the
    // pointer given at initialisation, so the object must outlive the decoder's use of it.
    struct FlacScan
    {
        FLAC__uint64 announced = 0; // 0: the stream info leaves the length open
        FLAC__uint64 decoded = 0;
        bool decodeError = false;

        static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const[], void* self)
        {
            // The block size counts samples per channel, as does the announced total, so the two
            // compare directly for any channel count. The audio itself is dropped.
            static_cast<FlacScan*> (self)->decoded += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* self)
        {
            if (m->type == FLAC__METADATA_TYPE_STREAMINFO)
                static_cast<FlacScan*> (self)->announced = m->data.stream_info.total_samples;
        }

        static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self)
        {
            // The decoder reports an error and then tries to resynchronise, so the fault has to be
            // remembered here or a later clean finish would hide it.
            static_cast<FlacScan*> (self)->decodeError = true;
        }
    };

    struct FlacDecoderDeleter
    {
        void operator() (FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete (d); }
    };

    // Walks the Ogg pages: each must pass its checksum and follow the last without a gap, and
    // the stream must end with its end-of-stream page exactly at the end of the file.
    juce::String checkOggPages (const juce::File& file)
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return "cannot open " + file.getFullPathName();

        ogg_sync_state sync;
        ogg_sync_init (&sync);
        bool sawEnd = false, gap = false, dataAfterEnd = false;
        for (;;)
        {
            ogg_page page;
            // Gives 1 for a complete page, 0 when more bytes are needed, and a negative value when
            // bytes had to be skipped to find a page, which is also what a failed checksum leads
            // to.
            const int result = ogg_sync_pageout (&sync, &page);
            if (result < 0)
            {
                gap = true;
                break;
            }
            if (result == 1)
            {
                // Tested before the flag is set below, so the end page does not count as data
                // after itself.
                if (sawEnd)
                    dataAfterEnd = true;
                if (ogg_page_eos (&page))
                    sawEnd = true;
                // Takes all the pages already buffered before reading more of the file.
                continue;
            }
            char* buffer = ogg_sync_buffer (&sync, 65536);
            const int got = in.read (buffer, 65536);
            if (got <= 0)
                break;
            ogg_sync_wrote (&sync, got);
        }
        // Bytes beyond the last complete page mean a page was begun but not finished. This must be
        // read before the clear, which wipes the structure.
        const bool leftover = sync.fill > sync.returned;
        ogg_sync_clear (&sync);

        // A gap stops the walk before the end page is reached, so it is reported first; otherwise
        // it would be described as a cut-off stream.
        if (gap)
            return damaged (file, "an Ogg page fails its checksum or is missing");
        if (! sawEnd || leftover)
            return damaged (file, "the Ogg stream is cut off before its end");
        if (dataAfterEnd)
            return damaged (file, "more than one Ogg stream");
        return {};
    }
}

juce::String checkCompressedFile (const juce::File& file)
{
    char magic[4] = {};
    // A file that cannot be opened or has fewer than four bytes gives no message here.
    if (juce::FileInputStream in (file); ! in.openedOk() || in.read (magic, 4) != 4)
        return {};
    // The extension counts too, so a .flac file whose first bytes are destroyed still goes to the
    // decoder and does not pass as an unknown type.
    if (std::memcmp (magic, "fLaC", 4) == 0 || file.hasFileExtension ("flac"))
        return checkFlacFile (file);
    if (std::memcmp (magic, "OggS", 4) == 0)
        return checkOggVorbisFile (file);
    return {};
}

juce::String checkFlacFile (const juce::File& file)
{
    std::unique_ptr<FLAC__StreamDecoder, FlacDecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return "out of memory";
    // Has to be set before the decoder is initialised; the result comes from the finish call.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

    FlacScan scan;
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), FlacScan::write,
                                        FlacScan::metadata, FlacScan::error, &scan)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return "cannot open " + file.getFullPathName();

    const bool finished = FLAC__stream_decoder_process_until_end_of_stream (decoder.get()) != 0;
    // The state is read before finishing, because finishing resets the decoder.
    const bool reachedEnd = FLAC__stream_decoder_get_state (decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM;
    const bool md5Matches = FLAC__stream_decoder_finish (decoder.get()) != 0;

    // Decode faults come before the count and the checksum, since lost frames would upset both and
    // give a less direct message.
    if (! finished || ! reachedEnd || scan.decodeError)
        return damaged (file, "FLAC frames fail to decode");
    if (scan.announced != 0 && scan.decoded != scan.announced)
        return damaged (file, "FLAC stream holds " + juce::String ((juce::int64) scan.decoded) + " of the "
                                  + juce::String ((juce::int64) scan.announced) + " samples it announces");
    if (! md5Matches)
        return damaged (file, "FLAC audio does not match its checksum");
    return {};
}

juce::String checkOggVorbisFile (const juce::File& file)
{
    if (auto error = checkOggPages (file); error.isNotEmpty())
        return error;

    OggVorbis_File vorbis;
    if (ov_fopen (file.getFullPathName().toRawUTF8(), &vorbis) != 0)
        return "cannot read " + file.getFullPathName() + ": an Ogg file without a Vorbis stream (Ogg Vorbis expected)";

    // The length in samples per channel over the whole file, or negative if it cannot be
    // determined, in which case the count is not compared.
    const auto announced = ov_pcm_total (&vorbis, -1);
    ogg_int64_t decoded = 0;
    bool broken = false;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float (&vorbis, &pcm, 4096, &section);
        if (n == 0)
            break;
        // Negative values cover holes in the data as well as corrupt packets; either one ends the
        // scan.
        if (n < 0)
        {
            broken = true;
            break;
        }
        decoded += n;
    }
    // Also closes the file that ov_fopen opened, so it runs before any of the results are
    // returned.
    ov_clear (&vorbis);

    if (broken)
        return damaged (file, "Vorbis packets fail to decode");
    if (announced >= 0 && decoded != announced)
        return damaged (file, "Vorbis stream holds " + juce::String ((juce::int64) decoded) + " of the "
                                  + juce::String ((juce::int64) announced) + " samples it announces");
    return {};
}

} // namespace sorvanta::render

#endif
