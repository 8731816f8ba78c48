#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace sorvanta
{
// Reading a saved state block. Hosts hand us whatever their project file holds, so every
// step tolerates damaged data and reports failure by returning nothing.
namespace SavedState
{
    inline constexpr const char* treeType = "Parameters";
    inline constexpr const char* editorWidthProperty = "EditorW";
    inline constexpr const char* editorHeightProperty = "EditorH";
    // The factory program last chosen (hosts that keep a program parameter restore it too).
    inline constexpr const char* programProperty = "Program";
    // The preset playing when the state was saved, factory or user (absent in states saved
    // before it was kept; empty for settings that came from no preset), and whether a
    // parameter had moved away from it.
    inline constexpr const char* presetNameProperty = "PresetName";
    inline constexpr const char* presetEditedProperty = "PresetEdited";

    inline constexpr int minEditorWidth = 300, maxEditorWidth = 4000;
    inline constexpr int minEditorHeight = 100, maxEditorHeight = 4000;

    // The parameter tree stored in a block, with parameter values that are not numbers (see
    // readNumber) removed (their parameters then fall back to the default); nothing for an
    // unreadable block.
    std::optional<juce::ValueTree> readTree (const void* data, int sizeInBytes);

    // The parameter tree's document in plain XML text, as a preset file holds it: nothing for
    // text with a zero byte, text that is not well-formed UTF-8 or not XML, and any other document.
    std::unique_ptr<juce::XmlElement> readDocument (const char* text, int length);

    // True when the text declares a document type, entities, elements or attribute lists, or
    // holds a CDATA section (any "<!" but a comment's, wherever it stands). We never write such markup, and the
    // framework's parser expands declared entities at a cost that grows with the square of
    // their expanded length: a few kilobytes of them keep a host's thread busy for minutes.
    // Readers refuse such text before anything parses it.
    bool holdsMarkupDeclaration (const char* text, int length) noexcept;

    // True when the text holds a processing instruction ("<?...?>") other than the XML
    // declaration that opens a document. We never write one, and the framework's parser loops
    // forever on one followed by text inside an element (a state of 132 bytes hung the host).
    bool holdsProcessingInstruction (const char* text, int length) noexcept;

    // True when the first `length` bytes (or those before a zero byte) are well-formed UTF-8:
    // every sequence complete, continuation bytes where they belong, no overlong forms,
    // surrogates or code points past U+10FFFF.
    bool isWellFormedUtf8 (const char* text, int length) noexcept;

    // True for a state saved by the first release, before VOICE reached the sound: it holds none
    // of the parameters added after it.
    bool predatesVoicings (const juce::ValueTree& tree);

    // Sets the value a state holds for a parameter, adding the parameter when it is missing.
    void setParameterValue (juce::ValueTree& tree, const juce::String& parameterID, float value);

    // A number as a state or preset file holds one: an optional sign, digits with at most one
    // point, and an optional exponent of at most four digits; nothing for any other text, or
    // for a number too large to be finite. The framework's own conversion reads "abc" as 0, and
    // overflows on an exponent of ten digits: every number we read from outside passes here
    // first.
    std::optional<double> readNumber (const juce::String& text);

    // A whole-number property of a state (the window's size, the program): an optional minus and
    // at most nine digits, else the fallback. The framework's conversion of longer texts wraps,
    // and overflows on the smallest integer.
    int readInt (const juce::var& value, int fallback);

    // A switch property of a state: a whole number other than 0 (as readInt reads it) or "true".
    bool readSwitch (const juce::var& value);

    // True for an editor size that a restored state may impose.
    bool isAcceptableEditorSize (int width, int height) noexcept;
}

} // namespace sorvanta
