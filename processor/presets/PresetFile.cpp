/*
 * Turns the current parameters into preset files and preset files back into checked values.
 * Writing goes from the parameter tree through createText to the disk; reading loads the file and
 * passes its bytes to parse. Reading changes no parameter: the caller gets either a complete set
 * of values or a sentence saying why the file was refused, so a damaged preset is not half
 * applied.
 */
#include "processor/presets/PresetFile.h"

#include "processor/Parameters.h"
#include "processor/SavedState.h"

#include <cmath>
#include <set>

namespace sorvanta
{
namespace PresetFile
{
    juce::File defaultFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Sorvanta")
            .getChildFile ("Presets");
    }

    juce::String createText (juce::AudioProcessorValueTreeState& parameters)
    {
        // The project's parameter tree without anything else the project keeps on it.
        juce::ValueTree document (SavedState::treeType);
        // Each child is copied because a tree node has one parent: appending the child itself
        // would take it out of the state this loop is walking through.
        for (const auto& child : parameters.copyState())
            if (child.hasType ("PARAM"))
                document.appendChild (child.createCopy(), nullptr);

        auto xml = document.createXml();
        if (xml == nullptr)
            return {};
        juce::XmlElement::TextFormat format;
        // A fixed line ending gives the same text on every platform.
        format.newLineChars = "\n";
        return xml->toString (format);
    }

    juce::Result write (const juce::File& file, juce::AudioProcessorValueTreeState& parameters)
    {
        const auto folder = file.getParentDirectory();
        // Succeeds as well when the folder is already there.
        if (const auto made = folder.createDirectory(); made.failed())
            return juce::Result::fail ("The folder " + folder.getFullPathName() + " cannot be made: " + made.getErrorMessage());

        // Written beside the old file and moved over it, so an old preset stays whole on failure.
        if (! file.replaceWithText (createText (parameters), false, false, nullptr))
            return juce::Result::fail ("The preset cannot be written to " + file.getFullPathName() + ".");
        return juce::Result::ok();
    }

    Reading parse (const juce::MemoryBlock& text, const juce::AudioProcessorValueTreeState& parameters)
    {
        const auto refuse = [] (const juce::String& problem) { return Reading { std::nullopt, problem }; };

        // Checked first, which also keeps the casts of the size to int below in range.
        if (text.getSize() > (size_t) maxFileSize)
            return refuse ("It is too large to be a Sorvanta preset.");

        const auto* bytes = static_cast<const char*> (text.getData());
        // Has to come before readDocument, since the cost of declared entities arises in parsing
        // them.
        if (SavedState::holdsMarkupDeclaration (bytes, (int) text.getSize()))
            return refuse ("It declares a document type or entities, which no Sorvanta preset holds.");

        const auto document = SavedState::readDocument (bytes, (int) text.getSize());
        if (document == nullptr)
            return refuse ("It is not a Sorvanta preset.");

        PresetValues values;
        // Kept apart from values so that a repeated ID is caught even when it belongs to a
        // parameter this version does not know.
        std::set<juce::String> named;
        for (auto* entry : document->getChildIterator())
        {
            const auto id = entry->getStringAttribute ("id");
            if (! entry->hasTagName ("PARAM") || id.isEmpty() || ! entry->hasAttribute ("value"))
                return refuse ("It is damaged: it holds an entry that is not a setting.");
            if (! named.insert (id).second)
                return refuse ("It is damaged: it sets " + id + " twice.");

            auto* parameter = parameters.getParameter (id);
            if (parameter == nullptr)
                continue; // a parameter of a later version

            // Compared in plain units and as a double, before narrowing to float: for VOICE, with
            // indices 0 to 3, "3" passes, while "4", "-1" and "abc" refuse the whole file.
            const auto value = SavedState::readNumber (entry->getStringAttribute ("value"));
            const auto& range = parameter->getNormalisableRange();
            if (! value || *value < (double) range.start || *value > (double) range.end)
                return refuse ("It is damaged: its value of " + id + " is not one the parameter can take.");

            values[id] = (float) *value;
        }

        // Reached with nothing collected when the document has no entries, or when each one names
        // an unknown parameter.
        if (values.empty())
            return refuse ("It holds no Sorvanta settings.");
        return { values, {} };
    }

    Reading read (const juce::File& file, const juce::AudioProcessorValueTreeState& parameters)
    {
        if (! file.existsAsFile())
            return { std::nullopt, "The file does not exist." };
        // Looks at the size on disk so that a huge file is not loaded into memory; parse checks
        // again, as it can also be given text directly.
        if (file.getSize() > maxFileSize)
            return { std::nullopt, "It is too large to be a Sorvanta preset." };

        juce::MemoryBlock text;
        if (! file.loadFileAsData (text))
            return { std::nullopt, "The file cannot be read." };
        return parse (text, parameters);
    }
}

} // namespace sorvanta
