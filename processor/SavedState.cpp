#include "processor/SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace sorvanta::SavedState
{
namespace
{
    void removeNonFiniteValues (juce::XmlElement& root)
    {
        for (auto* child : root.getChildIterator())
        {
            if (! child->hasAttribute ("value"))
                continue;

            const double value = child->getStringAttribute ("value").getDoubleValue();
            if (! std::isfinite (value))
                child->removeAttribute ("value");
        }
    }
}

std::optional<juce::ValueTree> readTree (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return std::nullopt;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (treeType))
        return std::nullopt;

    removeNonFiniteValues (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return std::nullopt;

    return tree;
}

bool isAcceptableEditorSize (int width, int height) noexcept
{
    return width >= minEditorWidth && width <= maxEditorWidth
        && height >= minEditorHeight && height <= maxEditorHeight;
}

} // namespace sorvanta::SavedState
