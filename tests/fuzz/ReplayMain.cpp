// Runs the fuzz target once over every file in the given folders, without libFuzzer: how CI
// checks that no input ever found, or written as a seed, breaks the state reader again.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    LLVMFuzzerInitialize (&argc, &argv);
    int count = 0;
    for (int a = 1; a < argc; ++a)
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (argv[a]), false, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            if (! entry.getFile().loadFileAsData (bytes))
            {
                std::fprintf (stderr, "cannot read %s\n", entry.getFile().getFullPathName().toRawUTF8());
                return 1;
            }
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++count;
        }
    std::printf ("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
