#include "processor/SavedState.h"

#include "processor/ParameterIDs.h"

#include <cmath>
#include <cstring>

namespace sorvanta::SavedState
{
namespace
{
    void removeValuesThatAreNotNumbers (juce::XmlElement& root)
    {
        for (auto* child : root.getChildIterator())
            if (child->hasAttribute ("value") && ! readNumber (child->getStringAttribute ("value")))
                child->removeAttribute ("value");
    }

    // Steps over an optional sign and digits; how many digits there were.
    int skipDigits (juce::String::CharPointerType& p, bool signAllowed) noexcept
    {
        if (signAllowed && (*p == '+' || *p == '-'))
            ++p;
        int digits = 0;
        for (; p.isDigit(); ++p)
            ++digits;
        return digits;
    }

    // XML forbids an attribute twice on one element, but the framework's parser keeps both
    // and its tree then answers with one value while saving the other, so a project restored
    // from such a block would not reopen as it played. Such a document is not well-formed.
    bool repeatsAnAttribute (const juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            for (int j = i + 1; j < element.getNumAttributes(); ++j)
                if (element.getAttributeName (i) == element.getAttributeName (j))
                    return true;
        for (auto* child : element.getChildIterator())
            if (repeatsAnAttribute (*child))
                return true;
        return false;
    }

    // The framework's XML parser decodes UTF-8 by the lead byte alone: a sequence cut short by
    // the end of the text makes it step over the terminator and read past the buffer (and the
    // framework's own validity check does not look at continuation bytes). Every state we write
    // is valid UTF-8, so anything else is refused before it is parsed.
    bool holdsWellFormedText (const void* data, int sizeInBytes)
    {
        const auto announced = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const int length = juce::jmin (sizeInBytes - 8, announced);
        const auto* text = static_cast<const char*> (data) + 8;
        return length <= 0
            || (isWellFormedUtf8 (text, length) && ! holdsMarkupDeclaration (text, length) && ! holdsProcessingInstruction (text, length));
    }

    // The XML text of a block as the framework's binary wrapping holds it (AudioProcessor::
    // getXmlFromBinary, the same steps): the magic number, a positive length, then that many bytes
    // of UTF-8 or as many as there are. Written out here so that reading saved projects needs only
    // the framework's core and data structures.
    std::unique_ptr<juce::XmlElement> unwrapXml (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magicXmlNumber = 0x21324356;
        if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
            return nullptr;
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length <= 0)
            return nullptr;
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)));
    }

    bool startsWith (const char* text, int available, const char* prefix) noexcept
    {
        const auto n = (int) std::strlen (prefix);
        return available >= n && std::memcmp (text, prefix, (size_t) n) == 0;
    }
}

std::optional<juce::ValueTree> readTree (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || ! holdsWellFormedText (data, sizeInBytes))
        return std::nullopt;

    auto xml = unwrapXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (treeType) || repeatsAnAttribute (*xml))
        return std::nullopt;

    removeValuesThatAreNotNumbers (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return std::nullopt;

    return tree;
}

std::unique_ptr<juce::XmlElement> readDocument (const char* text, int length)
{
    if (text == nullptr || length <= 0 || std::memchr (text, 0, (size_t) length) != nullptr
        || ! isWellFormedUtf8 (text, length) || holdsMarkupDeclaration (text, length)
        || holdsProcessingInstruction (text, length))
        return nullptr;

    auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text, length));
    if (xml == nullptr || ! xml->hasTagName (treeType) || repeatsAnAttribute (*xml))
        return nullptr;
    return xml;
}

namespace
{
    // Calls found (at, end) for each "<" of the text (up to a zero byte, as the parser reads
    // it), until it returns true. Nothing is skipped, not even what looks like a comment or a
    // CDATA section: the parser does not take them as such everywhere (inside a tag, say), and
    // we write neither.
    template <typename Found>
    bool anyMarkup (const char* text, int length, Found&& found) noexcept
    {
        if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, (size_t) juce::jmax (0, length))))
            length = (int) (zero - text);
        const char* const end = text + juce::jmax (0, length);

        for (const char* at = text; at < end;)
        {
            const auto* open = static_cast<const char*> (std::memchr (at, '<', (size_t) (end - at)));
            if (open == nullptr)
                return false;
            if (found (open, end))
                return true;
            at = open + 1;
        }
        return false;
    }
}

bool holdsMarkupDeclaration (const char* text, int length) noexcept
{
    return anyMarkup (text, length, [] (const char* at, const char* end)
                      { return startsWith (at, (int) (end - at), "<!") && ! startsWith (at, (int) (end - at), "<!--"); });
}

bool holdsProcessingInstruction (const char* text, int length) noexcept
{
    // The XML declaration may open the document (after a byte order mark and white space).
    const char* declaration = text;
    const char* const limit = text + juce::jmax (0, length);
    if (limit - declaration >= 3 && std::memcmp (declaration, "\xef\xbb\xbf", 3) == 0)
        declaration += 3;
    while (declaration < limit && (*declaration == ' ' || *declaration == '\t' || *declaration == '\r' || *declaration == '\n'))
        ++declaration;

    return anyMarkup (text, length, [declaration] (const char* at, const char* end)
                      { return startsWith (at, (int) (end - at), "<?") && ! (at == declaration && startsWith (at, (int) (end - at), "<?xml")); });
}

bool isWellFormedUtf8 (const char* text, int length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    auto inRange = [&] (int index, unsigned char low, unsigned char high)
    { return index < length && bytes[index] >= low && bytes[index] <= high; };

    for (int i = 0; i < length && bytes[i] != 0;)
    {
        const unsigned char lead = bytes[i];
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                low = 0xa0; // shorter forms are overlong
            if (lead == 0xed)
                high = 0x9f; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                low = 0x90;
            if (lead == 0xf4)
                high = 0x8f; // beyond U+10FFFF
        }
        else
            return false;

        if (extra > 0 && ! inRange (i + 1, low, high))
            return false;
        for (int k = 2; k <= extra; ++k)
            if (! inRange (i + k, 0x80, 0xbf))
                return false;
        i += 1 + extra;
    }
    return true;
}

bool predatesVoicings (const juce::ValueTree& tree)
{
    for (const char* added : parametersAddedAfterFirstRelease)
        if (tree.getChildWithProperty ("id", added).isValid())
            return false;
    return true;
}

void setParameterValue (juce::ValueTree& tree, const juce::String& parameterID, float value)
{
    auto child = tree.getChildWithProperty ("id", parameterID);
    if (! child.isValid())
    {
        child = juce::ValueTree ("PARAM", { { "id", parameterID } });
        tree.appendChild (child, nullptr);
    }
    child.setProperty ("value", value, nullptr);
}

std::optional<double> readNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    int digits = skipDigits (p, true);
    if (*p == '.')
    {
        ++p;
        digits += skipDigits (p, false);
    }
    if (digits == 0)
        return std::nullopt;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        const int exponentDigits = skipDigits (p, true);
        if (exponentDigits == 0 || exponentDigits > 4)
            return std::nullopt;
    }
    if (! p.isEmpty())
        return std::nullopt;

    auto start = trimmed.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue (start);
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

int readInt (const juce::var& value, int fallback)
{
    if (value.isInt())
        return (int) value;
    if (! value.isString())
        return fallback;

    const auto trimmed = value.toString().trim();
    auto p = trimmed.getCharPointer();
    if (*p == '-')
        ++p;
    const int digits = skipDigits (p, false);
    if (digits == 0 || digits > 9 || ! p.isEmpty())
        return fallback;
    return trimmed.getIntValue();
}

bool readSwitch (const juce::var& value)
{
    if (value.isBool())
        return (bool) value;
    return readInt (value, 0) != 0 || value.toString().trim().equalsIgnoreCase ("true");
}

bool isAcceptableEditorSize (int width, int height) noexcept
{
    return width >= minEditorWidth && width <= maxEditorWidth
        && height >= minEditorHeight && height <= maxEditorHeight;
}

} // namespace sorvanta::SavedState
