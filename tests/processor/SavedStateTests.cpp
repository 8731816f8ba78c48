#include "processor/SavedState.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace sorvanta;

namespace
{
juce::MemoryBlock wrapXmlText (const juce::String& xmlText, juce::int32 lengthField, juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (lengthField);
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock wrapXmlText (const juce::String& xmlText)
{
    return wrapXmlText (xmlText, (juce::int32) xmlText.getNumBytesAsUTF8());
}

// A state as a saved project would carry it, with Depth 0.25, Model "J60" and the given
// editor size attributes (an empty string leaves the attribute out).
juce::String stateXml (const juce::String& editorW = "1200", const juce::String& editorH = "467",
                       const juce::String& depthValue = "0.25", const juce::String& root = "Parameters")
{
    juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root;
    if (editorW.isNotEmpty())
        s << " EditorW=\"" << editorW << "\"";
    if (editorH.isNotEmpty())
        s << " EditorH=\"" << editorH << "\"";
    s << ">\r\n"
         "<PARAM id=\"On\" value=\"0.0\"/>\r\n"
         "<PARAM id=\"Model\" value=\"0.0\"/>\r\n"
         "<PARAM id=\"Voice\" value=\"2.0\"/>\r\n"
         "<PARAM id=\"Depth\" value=\"" << depthValue << "\"/>\r\n"
         "<PARAM id=\"Speed\" value=\"0.75\"/>\r\n"
         "<PARAM id=\"Sync\" value=\"1.0\"/>\r\n"
         "<PARAM id=\"Vintage\" value=\"1.0\"/>\r\n"
         "<PARAM id=\"Mix\" value=\"0.6\"/>\r\n"
         "</" << root << ">\r\n";
    return s;
}

float raw (SorvantaProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// The instance a state is restored into: every parameter away from both the default and the
// stored values, and an editor size of its own.
void makeDistinct (SorvantaProcessor& p)
{
    auto set = [&] (const char* id, float plain)
    {
        auto* param = p.parameters.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    };
    set (ParamID::on, 1.0f);
    set (ParamID::model, 3.0f);
    set (ParamID::voice, 3.0f);
    set (ParamID::depth, 0.9f);
    set (ParamID::speed, 0.1f);
    set (ParamID::sync, 0.0f);
    set (ParamID::vintage, 0.0f);
    set (ParamID::mix, 0.4f);
    p.setEditorSize (1000, 388);
}

enum class Outcome
{
    ignored,             // nothing changes
    restoredKeepSize,    // parameters from the state, editor size unchanged
    restoredWithSize,    // parameters and editor size from the state
};

struct StateCase
{
    const char* what;
    std::function<juce::MemoryBlock()> block;
    Outcome outcome;
    int width = 0, height = 0; // expected size for restoredWithSize
    float depth = 0.25f;       // expected Depth when restored
};
} // namespace

TEST (SavedState, FreshInstanceSavesDefaultsAndEditorSize)
{
    SorvantaProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getIntAttribute ("EditorW"), 900);
    EXPECT_EQ (xml->getIntAttribute ("EditorH"), 350);
    EXPECT_EQ (xml->getNumChildElements(), 8);

    const std::pair<const char*, double> defaults[] = {
        { "On", 1.0 }, { "Model", 1.0 }, { "Voice", 0.0 }, { "Depth", 0.5 },
        { "Speed", 0.49514228 }, { "Sync", 0.0 }, { "Vintage", 0.0 }, { "Mix", 1.0 },
    };
    for (const auto& [id, value] : defaults)
    {
        auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_NEAR (child->getDoubleAttribute ("value"), value, 1e-7) << id;
    }
}

TEST (SavedState, AnotherInstanceRestoresEveryParameterAndTheSize)
{
    SorvantaProcessor source;
    makeDistinct (source);
    source.setEditorSize (1400, 544);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    SorvantaProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    for (auto* id : { ParamID::on, ParamID::model, ParamID::voice, ParamID::depth, ParamID::speed, ParamID::sync, ParamID::vintage, ParamID::mix })
        EXPECT_EQ (raw (restored, id), raw (source, id)) << id;
    EXPECT_EQ (restored.getEditorWidth(), 1400);
    EXPECT_EQ (restored.getEditorHeight(), 544);
}

TEST (SavedState, DamagedOrForeignBlocks)
{
    const StateCase cases[] = {
        { "well-formed", [] { return wrapXmlText (stateXml()); }, Outcome::restoredWithSize, 1200, 467 },
        { "empty", [] { return juce::MemoryBlock(); }, Outcome::ignored },
        { "exactly 8 bytes", [] { auto b = wrapXmlText (stateXml()); b.setSize (8); return b; }, Outcome::ignored },
        { "wrong magic", [] { return wrapXmlText (stateXml(), (juce::int32) stateXml().getNumBytesAsUTF8(), 0x12345678); }, Outcome::ignored },
        { "length 0", [] { return wrapXmlText (stateXml(), 0); }, Outcome::ignored },
        { "negative length", [] { return wrapXmlText (stateXml(), -5); }, Outcome::ignored },
        { "length beyond the data", [] { return wrapXmlText (stateXml(), 1 << 30); }, Outcome::restoredWithSize, 1200, 467 },
        { "truncated inside the declaration", [] { auto b = wrapXmlText (stateXml()); b.setSize (30); return b; }, Outcome::ignored },
        { "truncated after the root's name", [] { auto b = wrapXmlText (stateXml()); b.setSize (60); return b; }, Outcome::ignored },
        { "not XML", [] { return wrapXmlText ("this is not a saved state"); }, Outcome::ignored },
        { "binary garbage", [] { juce::MemoryBlock b (4096); juce::Random r (7); for (size_t i = 0; i < b.getSize(); ++i) b[i] = (char) r.nextInt (256); return b; }, Outcome::ignored },
        { "malformed UTF-8 between elements", []
          {
              auto b = wrapXmlText (stateXml());
              auto* bytes = static_cast<char*> (b.getData());
              const auto at = std::string (bytes, b.getSize()).find ("<PARAM id=\"Model\"");
              bytes[at - 1] = (char) 0xff; // a lead byte with nothing valid after it
              return b;
          }, Outcome::ignored },
        { "an attribute twice", [] { return wrapXmlText (stateXml().replace ("value=\"0.25\"", "value=\"0.25\" value=\"0.0\"")); }, Outcome::ignored },
        { "foreign root", [] { return wrapXmlText (stateXml ("1200", "467", "0.25", "Settings")); }, Outcome::ignored },
        { "Depth nan", [] { return wrapXmlText (stateXml ("1200", "467", "nan")); }, Outcome::restoredWithSize, 1200, 467, 0.5f },
        { "Depth inf", [] { return wrapXmlText (stateXml ("1200", "467", "inf")); }, Outcome::restoredWithSize, 1200, 467, 0.5f },
        { "Depth -inf", [] { return wrapXmlText (stateXml ("1200", "467", "-inf")); }, Outcome::restoredWithSize, 1200, 467, 0.5f },
        { "Depth with a ten-digit exponent", [] { return wrapXmlText (stateXml ("1200", "467", "3e3333333333")); }, Outcome::restoredWithSize, 1200, 467, 0.5f },
        { "Depth not a number", [] { return wrapXmlText (stateXml ("1200", "467", "abc")); }, Outcome::restoredWithSize, 1200, 467, 0.5f },
        { "EditorW past nine digits", [] { return wrapXmlText (stateXml ("12000000000", "467")); }, Outcome::restoredKeepSize },
        { "EditorW the smallest integer", [] { return wrapXmlText (stateXml ("-2147483648", "467")); }, Outcome::restoredKeepSize },
        { "EditorW with a fraction", [] { return wrapXmlText (stateXml ("1200.5", "467")); }, Outcome::restoredKeepSize },
        { "EditorW 200", [] { return wrapXmlText (stateXml ("200", "467")); }, Outcome::restoredKeepSize },
        { "EditorH 5000", [] { return wrapXmlText (stateXml ("1200", "5000")); }, Outcome::restoredKeepSize },
        { "size missing", [] { return wrapXmlText (stateXml ("", "")); }, Outcome::restoredKeepSize },
        { "smallest size", [] { return wrapXmlText (stateXml ("300", "100")); }, Outcome::restoredWithSize, 300, 100 },
        { "largest size", [] { return wrapXmlText (stateXml ("4000", "4000")); }, Outcome::restoredWithSize, 4000, 4000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SorvantaProcessor processor;
        makeDistinct (processor);
        const auto block = c.block();
        processor.setStateInformation (block.getData(), (int) block.getSize());

        if (c.outcome == Outcome::ignored)
        {
            EXPECT_EQ (raw (processor, ParamID::model), 3.0f);
            EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), 0.9f);
            EXPECT_EQ (raw (processor, ParamID::on), 1.0f);
        }
        else
        {
            EXPECT_EQ (raw (processor, ParamID::on), 0.0f);
            EXPECT_EQ (raw (processor, ParamID::model), 0.0f);
            EXPECT_EQ (raw (processor, ParamID::voice), 2.0f);
            EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), c.depth);
            EXPECT_FLOAT_EQ (raw (processor, ParamID::speed), 0.75f);
            EXPECT_EQ (raw (processor, ParamID::sync), 1.0f);
            EXPECT_EQ (raw (processor, ParamID::vintage), 1.0f);
        }

        const int w = c.outcome == Outcome::restoredWithSize ? c.width : 1000;
        const int h = c.outcome == Outcome::restoredWithSize ? c.height : 388;
        EXPECT_EQ (processor.getEditorWidth(), w);
        EXPECT_EQ (processor.getEditorHeight(), h);
    }
}

// Numbers from outside are read only in the forms we write them; anything else (an exponent
// long enough to overflow the framework's conversion, the smallest integer, text) is no number.
TEST (SavedState, NumbersAreReadOnlyInTheFormsWeWriteThem)
{
    const std::pair<const char*, double> numbers[] = { { "0.25", 0.25 }, { " -1 ", -1.0 }, { "1e-05", 1.0e-5 },
                                                        { "+.5", 0.5 }, { "5.", 5.0 }, { "1E4", 1.0e4 } };
    for (const auto& [text, value] : numbers)
    {
        const auto read = SavedState::readNumber (text);
        ASSERT_TRUE (read.has_value()) << text;
        EXPECT_DOUBLE_EQ (*read, value) << text;
    }
    for (const auto* text : { "", "abc", ".", "--1", "1-2", "nan", "inf", "1e", "1e99999", "3e3333333333", "1e400", "0x10" })
        EXPECT_FALSE (SavedState::readNumber (text).has_value()) << text;

    const std::pair<juce::var, int> integers[] = { { "1200", 1200 }, { " 300 ", 300 }, { "-1", -1 }, { "123456789", 123456789 },
                                                   { "1234567890", 7 }, { "-2147483648", 7 }, { "12.5", 7 }, { "", 7 },
                                                   { "x1", 7 }, { juce::var (42), 42 }, { juce::var(), 7 } };
    for (const auto& [value, expected] : integers)
        EXPECT_EQ (SavedState::readInt (value, 7), expected) << value.toString();

    EXPECT_TRUE (SavedState::readSwitch ("1"));
    EXPECT_TRUE (SavedState::readSwitch ("true"));
    EXPECT_FALSE (SavedState::readSwitch ("0"));
    EXPECT_FALSE (SavedState::readSwitch ("-2147483648"));
}

// Markup declarations never appear in a state we write, and the framework's parser expands
// declared entities at a cost that grows with the square of their length: such a state is
// refused before anything parses it, and the instance stays as it was.
TEST (SavedState, DeclarationsAreRefusedBeforeParsing)
{
    const auto withPrologue = [] (const juce::String& prologue, const juce::String& rootAttributes = {})
    {
        auto text = stateXml();
        text = text.replace ("?>\r\n", "?>\r\n" + prologue);
        return text.replace ("<Parameters EditorW", "<Parameters " + rootAttributes + "EditorW");
    };
    // One entity of 3,000 characters used 1,000 times: seconds of parsing, were it parsed.
    const auto expanding = withPrologue ("<!DOCTYPE Parameters [<!ENTITY a \"" + juce::String::repeatedString ("x", 3000) + "\">]>\r\n",
                                         "Note=\"" + juce::String::repeatedString ("&a;", 1000) + "\" ");

    const std::pair<const char*, juce::String> cases[] = {
        { "an expanding entity", expanding },
        { "a document type", withPrologue ("<!DOCTYPE Parameters>\r\n") },
        { "a document type in lower case", withPrologue ("<!doctype Parameters>\r\n") },
        { "an external document type", withPrologue ("<!DOCTYPE Parameters SYSTEM \"file:///etc/passwd\">\r\n") },
        { "an external entity", withPrologue ("<!DOCTYPE Parameters [<!ENTITY e SYSTEM \"/dev/zero\">]>\r\n", "Note=\"&e;\" ") },
        { "an entity declaration alone", withPrologue ("<!ENTITY a \"b\">\r\n") },
        { "a declaration after the root", stateXml() + "<!DOCTYPE x>" },
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        SorvantaProcessor processor;
        makeDistinct (processor);
        const auto block = wrapXmlText (text);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (raw (processor, ParamID::model), 3.0f);
        EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), 0.9f);
        EXPECT_EQ (processor.getEditorWidth(), 1000);
        EXPECT_TRUE (SavedState::holdsMarkupDeclaration (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));
    }

    // A comment is no declaration.
    for (const juce::String text : { stateXml().replace ("<PARAM id=\"On\"", "<!-- a note --><PARAM id=\"On\"") })
        EXPECT_FALSE (SavedState::holdsMarkupDeclaration (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << text;
    SorvantaProcessor processor;
    const auto commented = wrapXmlText (stateXml().replace ("<PARAM id=\"On\"", "<!-- a note --><PARAM id=\"On\""));
    processor.setStateInformation (commented.getData(), (int) commented.getSize());
    EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), 0.25f);
}

// A processing instruction followed by text inside an element sends the framework's parser
// round the same few characters for ever (the fuzzer found a 132-byte state that hung the host).
// We write none but the XML declaration that opens a document, so any other is refused.
TEST (SavedState, ProcessingInstructionsOtherThanTheDeclarationAreRefused)
{
    const auto withInstruction = stateXml().replace ("<PARAM id=\"On\"", "<?note?> text<PARAM id=\"On\"");
    SorvantaProcessor processor;
    makeDistinct (processor);
    const auto block = wrapXmlText (withInstruction);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (raw (processor, ParamID::model), 3.0f);
    EXPECT_TRUE (SavedState::holdsProcessingInstruction (withInstruction.toRawUTF8(), (int) withInstruction.getNumBytesAsUTF8()));

    for (const juce::String text : { stateXml(), juce::String::fromUTF8 ("\xef\xbb\xbf") + stateXml(), "  \r\n" + stateXml() })
        EXPECT_FALSE (SavedState::holdsProcessingInstruction (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << text;
    // Wherever it stands: after the root, or where an unfinished CDATA opener inside a tag
    // seems to hide it (the parser reads no CDATA there; the fuzzer's second find).
    for (const juce::String text : { juce::String ("<a/><?xml version=\"1.0\"?>"),
                                     juce::String ("<a><b id<![CDATA[=\"x\"<??> F\"/></a>") })
        EXPECT_TRUE (SavedState::holdsProcessingInstruction (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << text;
}

TEST (SavedState, ChildrenAreMatchedByIdNotPosition)
{
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters EditorW=\"900\" EditorH=\"350\">"
                             "<PARAM id=\"Vintage\" value=\"1.0\"/><PARAM id=\"Depth\" value=\"0.8\"/></Parameters>";
    SorvantaProcessor processor;
    makeDistinct (processor);
    const auto block = wrapXmlText (xml);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (raw (processor, ParamID::vintage), 1.0f);
    EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), 0.8f);
    // Parameters the state does not mention keep their values.
    EXPECT_EQ (raw (processor, ParamID::model), 3.0f);
    EXPECT_FLOAT_EQ (raw (processor, ParamID::speed), 0.1f);

    // ...and the next save mentions every parameter again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto xmlOut = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xmlOut, nullptr);
    EXPECT_EQ (xmlOut->getNumChildElements(), 8);
}

// A project saved before MIX existed (when VOICE changed nothing) played fully wet with each
// model's classic voicing, and must go on doing so even when it is loaded into an instance whose
// MIX was turned down, and whatever it holds for VOICE; a newer state restores both.
TEST (SavedState, StateFromBeforeMixAndVoicingsPlaysAsItDid)
{
    const auto state = [] (const char* params)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters EditorW=\"900\" EditorH=\"350\">")
               + params + "</Parameters>";
    };
    struct Case
    {
        juce::String xml;
        float mix, voice;
    };
    const Case cases[] = {
        { state ("<PARAM id=\"Depth\" value=\"0.8\"/><PARAM id=\"Model\" value=\"3.0\"/>"), 1.0f, 0.0f },
        { state ("<PARAM id=\"Depth\" value=\"0.8\"/><PARAM id=\"Voice\" value=\"2.0\"/>"), 1.0f, 0.0f },
        { state ("<PARAM id=\"Depth\" value=\"0.8\"/><PARAM id=\"Voice\" value=\"2.0\"/><PARAM id=\"Mix\" value=\"0.35\"/>"),
          0.35f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        SorvantaProcessor processor;
        processor.parameters.getParameter (ParamID::mix)->setValueNotifyingHost (0.2f);
        processor.parameters.getParameter (ParamID::voice)->setValueNotifyingHost (1.0f);
        const auto block = wrapXmlText (c.xml);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (raw (processor, ParamID::mix), c.mix);
        EXPECT_FLOAT_EQ (raw (processor, ParamID::voice), c.voice);
        EXPECT_FLOAT_EQ (raw (processor, ParamID::depth), 0.8f);
    }
}

TEST (SavedState, TextCheckRefusesEveryMalformedUtf8Sequence)
{
    // The framework's parser steps over a sequence by its lead byte alone, so each refused row
    // below would make it read past a state's text if it reached the parser.
    struct Row
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
    };
    const Row rows[] = {
        { "ASCII", "<Parameters/>", true },
        { "two-byte", "\xc3\xa9", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte", "\xf0\x9f\x8e\xb5", true },
        { "stops at a zero byte", std::string ("ab\0\xff", 4), true },
        { "lone continuation", "\x80", false },
        { "lead after lead", "\xda\xda", false },
        { "cut at the end", "ab\xc3", false },
        { "three-byte cut at the end", "\xe2\x82", false },
        { "zero inside a sequence", std::string ("\xc3\0x", 3), false },
        { "overlong two-byte", "\xc0\x80", false },
        { "overlong three-byte", "\xe0\x80\x80", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
        { "never a lead byte", "\xff", false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (SavedState::isWellFormedUtf8 (r.bytes.data(), (int) r.bytes.size()), r.wellFormed) << r.what;

    // The announced length decides where the text ends: a valid sequence cut by it is refused.
    EXPECT_FALSE (SavedState::isWellFormedUtf8 ("a\xc3\xa9", 2));
}
