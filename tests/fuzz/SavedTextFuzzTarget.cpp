// The readers of saved text alone, over the framework's core and data structures: the bytes a
// host hands us as a saved state, read as one, and read as the text of a preset file. Whatever
// they are, they must be read quickly (libFuzzer's time limit catches a slow input: declared
// entities once made a 60 KB state take minutes), a document that declares a document type or
// entities must be refused by both readers, a state that is taken holds no value that is not
// a number, and nothing read may overflow (the build checks for undefined behaviour).
//
// Built as a libFuzzer target with clang (scripts/fuzz.sh text); every test run also replays the
// committed corpus through the whole processor (the state fuzz target).

#include "processor/SavedState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace sorvanta;

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "saved text fuzz: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    const auto* text = reinterpret_cast<const char*> (data);
    const int length = (int) size;

    if (const auto tree = SavedState::readTree (data, length))
    {
        // The length field decides how much of the block is the document.
        const auto announced = (int) juce::ByteOrder::littleEndianInt (data + 4);
        if (SavedState::holdsMarkupDeclaration (text + 8, juce::jmin (length - 8, announced)))
            fail ("a state with a markup declaration was read");
        for (const auto& child : *tree)
            if (child.hasProperty ("value") && ! std::isfinite ((double) child["value"]))
                fail ("a state kept a value that is not a number");

        // The state's own properties, read as a restore reads them.
        for (const auto* name : { SavedState::editorWidthProperty, SavedState::editorHeightProperty, SavedState::programProperty })
            (void) SavedState::readInt (tree->getProperty (name), 0);
        (void) SavedState::readSwitch (tree->getProperty (SavedState::presetEditedProperty));
    }

    if (SavedState::readDocument (text, length) != nullptr && SavedState::holdsMarkupDeclaration (text, length))
        fail ("a preset text with a markup declaration was read");
    return 0;
}
