// Window size rules and the proportional layout, checked on the opened editor's components.
#include "EditorTestSupport.h"

#include "editor/EditorLayout.h"

using namespace sorvanta;
using sorvanta::testing::OpenEditor;

namespace
{
using Rect = juce::Rectangle<int>;

// Sizes worked out by hand from the layout rules; an empty rectangle (or -1) is not checked.
struct LayoutCase
{
    int width, height;
    // Each rectangle is x, y, width, height in the editor's coordinates. A row may leave one as {}
    // to skip it, so an expected size of zero cannot be stated here.
    Rect power, panel, screen, depthKnob, speedKnob, vintage;
    // Left edges of the four model buttons. The y, width and height below are shared by all four.
    std::array<int, 4> modelX;
    int modelY, modelW, modelH;
    int valueBoxW, valueBoxH;
    // Unlike the other fields this one has no skip value, so every row must state it. The three
    // rows all equal 0.013 times the width: 11.7 at 900, 5.85 at 450, 23.4 at 1800.
    float fontSize;
    Rect presetMenu;
    Rect previousPreset, nextPreset; // square, beside the menu
};

// The 900-wide row is the base size; 450 and 1800 are the narrowest and widest windows allowed.
// Their numbers cannot be had by halving or doubling the base row, because rounding happens at
// each size: the panel's y is 62 at 900, but 30 at 450 and 126 at 1800.
const LayoutCase layoutCases[] = {
    { 900, 350, { 828, 6, 33, 33 }, { 52, 62, 794, 237 }, { 360, 100, 179, 179 }, { 100, 115, 179, 179 },
      { 621, 115, 179, 179 }, { 407, 314, 86, 33 }, { 254, 356, 458, 561 }, 53, 86, 33, 76, 35, 11.7f,
      { 267, 6, 180, 33 }, { 451, 6, 33, 33 }, { 488, 6, 33, 33 } },
    { 450, 175, {}, { 26, 30, 396, 118 }, { 180, 49, 89, 89 }, { 51, 56, 89, 89 }, { 310, 56, 89, 89 },
      { 204, 156, 42, 16 }, { -1, -1, -1, -1 }, 25, 42, 16, -1, -1, 5.85f, { 133, 3, 90, 16 },
      { 225, 3, 16, 16 }, { 243, 3, 16, 16 } },
    { 1800, 700, {}, { 104, 126, 1592, 477 }, { 720, 203, 360, 360 }, { 198, 234, 360, 360 }, { 1242, 234, 360, 360 },
      {}, { -1, -1, -1, -1 }, -1, -1, -1, -1, -1, 23.4f, { 533, 13, 360, 66 },
      { 900, 13, 66, 66 }, { 973, 13, 66, 66 } },
};

void expectBounds (const char* what, Rect expected, Rect actual)
{
    // Only the expected side decides whether to skip. A component that was never laid out and has
    // empty bounds still fails against a stated rectangle.
    if (! expected.isEmpty())
    {
        EXPECT_EQ (actual, expected) << what;
    }
}

void expectIfStated (const std::string& what, int expected, int actual)
{
    // Zero is a real expectation and is compared; only negative values skip.
    if (expected >= 0)
    {
        EXPECT_EQ (actual, expected) << what;
    }
}
} // namespace

TEST (EditorLayout, MatchesTheWorkedSizes)
{
    for (const auto& c : layoutCases)
    {
        // Names the width in every failure reported from this pass, since the messages below give
        // only the component.
        SCOPED_TRACE (juce::String (c.width).toStdString() + " wide");
        OpenEditor open (c.width);
        auto probe = open.probe();
        // The later numbers mean nothing at another size, so a mismatch ends the whole test,
        // including the widths still to come.
        ASSERT_EQ (open.editor->getWidth(), c.width);
        ASSERT_EQ (open.editor->getHeight(), c.height);

        expectBounds ("power", c.power, probe.powerButton().getBounds());
        expectBounds ("panel", c.panel, probe.panelArea());
        expectBounds ("screen area", c.screen, probe.screenArea());
        // Compared with the same rectangle as the computed area above, so the screen component
        // must fill that area exactly.
        expectBounds ("screen", c.screen, probe.screen().getBounds());
        expectBounds ("depth knob", c.depthKnob, probe.depthSlider().getBounds());
        expectBounds ("speed knob", c.speedKnob, probe.speedSlider().getBounds());
        expectBounds ("vintage", c.vintage, probe.vintageButton().getBounds());
        expectBounds ("preset menu", c.presetMenu, probe.presetMenu().getBounds());
        expectBounds ("previous preset", c.previousPreset, probe.previousPresetButton().getBounds());
        expectBounds ("next preset", c.nextPreset, probe.nextPresetButton().getBounds());

        for (int i = 0; i < 4; ++i)
        {
            const auto b = probe.modelButton (i).getBounds();
            const auto what = "model button " + std::to_string (i);
            // The indexed name built above tells the four buttons apart in a failure message.
            expectIfStated (what + " x", c.modelX[(size_t) i], b.getX());
            expectIfStated (what + " y", c.modelY, b.getY());
            expectIfStated (what + " width", c.modelW, b.getWidth());
            expectIfStated (what + " height", c.modelH, b.getHeight());
        }

        // The width alone decides for both numbers: a row that states valueBoxW must state
        // valueBoxH too, or -1 would be compared with the real height.
        if (c.valueBoxW >= 0)
            for (auto* slider : { &probe.speedSlider(), &probe.depthSlider() })
            {
                EXPECT_EQ (slider->getTextBoxWidth(), c.valueBoxW);
                EXPECT_EQ (slider->getTextBoxHeight(), c.valueBoxH);
                EXPECT_TRUE (slider->isTextBoxEditable());
            }

        EXPECT_FLOAT_EQ (probe.look().fontSize, c.fontSize);

        // The screen receives the editor's painting behind it at twice its size.
        const auto screen = probe.screenArea();
        // Checked for every row from the actual area, for example 179 gives a picture 358 pixels
        // wide.
        EXPECT_EQ (probe.screenSnapshot().getWidth(), 2 * screen.getWidth());
        EXPECT_EQ (probe.screenSnapshot().getHeight(), 2 * screen.getHeight());
    }
}

TEST (EditorLayout, ModelRowIsCentredAndStraddlesThePanelEdge)
{
    // 777 and 1333 do not divide evenly by the layout's proportions, so they exercise the rounding
    // between the worked sizes.
    for (int width : { 450, 777, 900, 1333, 1800 })
    {
        OpenEditor open (width);
        auto probe = open.probe();
        const int W = open.editor->getWidth();
        const auto first = probe.modelButton (0).getBounds();
        const auto last = probe.modelButton (3).getBounds();
        // For a centred row, left edge plus right edge equals the width. Each button is rounded
        // separately, so up to 2 pixels are allowed: at 900 the row runs from 254 to 561 + 86 =
        // 647, and the sum is 901.
        EXPECT_LE (std::abs ((first.getX() + last.getRight()) - W), 2) << width;
        // Together with the next check this puts the panel's top edge inside the buttons: at 900
        // they span 53 to 86 and the panel starts at 62.
        EXPECT_LT (first.getY(), probe.panelArea().getY()) << width;
        EXPECT_GT (first.getBottom(), probe.panelArea().getY()) << width;
        // The knobs mirror each other about the centre.
        EXPECT_EQ (probe.depthSlider().getX() + probe.speedSlider().getRight(), W) << width;
        // Everything stays inside the window.
        for (auto* c : open.editor->getChildren())
            if (c->isVisible())
            {
                // A child's bounds are relative to the editor, so they compare directly with its
                // local bounds. Hidden children may lie anywhere.
                EXPECT_TRUE (open.editor->getLocalBounds().contains (c->getBounds())) << width;
            }
    }
}

// The window opens at the stored width; the height is derived from it and then checked by
// the framework's constrainer (limits and the 900 : 350 ratio), which rounds 1000 / 2.5714
// to 389.
TEST (EditorSize, OpensFromTheStoredWidthWithinTheLimits)
{
    struct Case
    {
        int storedWidth, width, height;
    };
    // 300 and 449 are both raised to the minimum of 450, and 2500 is lowered to 1800; 449 pins the
    // limit to the pixel.
    for (const auto& c : { Case { 900, 900, 350 }, Case { 300, 450, 175 }, Case { 449, 450, 175 },
                           Case { 2500, 1800, 700 }, Case { 1000, 1000, 389 } })
    {
        OpenEditor open (c.storedWidth);
        EXPECT_EQ (open.editor->getWidth(), c.width) << c.storedWidth;
        EXPECT_EQ (open.editor->getHeight(), c.height) << c.storedWidth;
        // The processor must hold the corrected size, not the requested one: after opening with
        // 300 stored it reports 450.
        EXPECT_EQ (open.processor.getEditorWidth(), c.width) << c.storedWidth;
        EXPECT_EQ (open.processor.getEditorHeight(), c.height) << c.storedWidth;
    }
}

TEST (EditorSize, HostResizesKeepTheRatioAndAreRememberedForTheNextWindow)
{
    OpenEditor open;
    // Goes through the constrainer, which a plain setBounds would bypass. Both sides exceed the
    // maximum, so the result is the largest window.
    open.editor->setBoundsConstrained ({ 0, 0, 2400, 800 });
    EXPECT_EQ (open.editor->getBounds().getWidth(), 1800);
    EXPECT_EQ (open.editor->getBounds().getHeight(), 700);

    // Already in the right ratio, 1260 * 350 / 900 = 490, so the constrainer leaves it alone.
    open.editor->setBoundsConstrained ({ 0, 0, 1260, 490 });
    EXPECT_EQ (open.processor.getEditorWidth(), 1260);
    EXPECT_EQ (open.processor.getEditorHeight(), 490);

    // Saved with the project and restored into a new instance, which opens at that size.
    juce::MemoryBlock state;
    open.processor.getStateInformation (state);
    // An editor must be gone before its processor; the state was taken while it was still open.
    open.editor.reset();
    SorvantaProcessor restored;
    // Must come before createEditor, because the editor takes its opening width from the
    // processor.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // The caller owns the returned editor. Declared after the processor, it is destroyed first.
    std::unique_ptr<juce::AudioProcessorEditor> reopened (restored.createEditor());
    EXPECT_EQ (reopened->getWidth(), 1260);
    EXPECT_EQ (reopened->getHeight(), 490);
}

TEST (EditorLayout, VersionTextStartsJustRightOfTheVisibleLogo)
{
    for (int width : { 450, 900, 1800 })
    {
        OpenEditor open (width);
        auto probe = open.probe();
        const auto logo = probe.logoBounds();
        ASSERT_FALSE (logo.isEmpty());
        const auto layout = computeEditorLayout (width, open.editor->getHeight(), logo);
        // The logo's bounds are in the picture's own pixels, so the width is scaled to the window
        // before it is added to the frame's left edge.
        const float logoRight = (float) layout.frameLeft() + (float) logo.getWidth() * layout.logoScale;
        const auto version = probe.versionLabel().getBounds();
        // The gap scales with the window: 1.6 pixels at 450, 3.2 at 900 and 6.4 at 1800. One pixel
        // of tolerance covers the label's whole-number position.
        EXPECT_NEAR ((float) version.getX() - logoRight, 3.2f * (float) width / 900.0f, 1.0f) << width;
        EXPECT_EQ (version.getHeight(), probe.powerButton().getHeight());
        // Compared literally, so a change to the displayed version needs a change here.
        EXPECT_EQ (probe.versionLabel().getText(), "1.1.0");
    }
}

// The visible part of a picture: pixels with alpha above 40.
TEST (LogoBounds, IsTheSmallestRectangleOfVisiblePixels)
{
    juce::Image picture (juce::Image::ARGB, 12, 9, true);
    EXPECT_EQ (visibleBounds (picture), Rect (0, 0, 12, 9)) << "nothing visible: the whole picture";

    // Alpha 41 is the lowest value that counts. This pixel sets the left and top edges, the next
    // one the right and bottom.
    picture.setPixelAt (3, 2, juce::Colour::fromRGBA (10, 10, 10, 41));
    picture.setPixelAt (8, 6, juce::Colour::fromRGBA (10, 10, 10, 200));
    picture.setPixelAt (11, 0, juce::Colour::fromRGBA (10, 10, 10, 40)); // at the threshold: not counted
    picture.setPixelAt (0, 8, juce::Colour::fromRGBA (10, 10, 10, 12));
    // Both corner pixels belong to the rectangle: columns 3 to 8 give 6, rows 2 to 6 give 5.
    // Counting either faint pixel would stretch it to column 11 or column 0.
    EXPECT_EQ (visibleBounds (picture), Rect (3, 2, 6, 5));

    // An RGB picture has no alpha channel and its pixels read as opaque, so all of it is visible.
    EXPECT_EQ (visibleBounds (juce::Image (juce::Image::RGB, 5, 4, true)), Rect (0, 0, 5, 4));

    juce::Image mask (juce::Image::SingleChannel, 7, 7, true);
    mask.setPixelAt (4, 5, juce::Colour::fromRGBA (255, 255, 255, 90));
    EXPECT_EQ (visibleBounds (mask), Rect (4, 5, 1, 1));

    // A null image gives an empty rectangle, unlike a real but fully transparent picture, which
    // gives its whole area.
    EXPECT_EQ (visibleBounds (juce::Image()), Rect());
}
