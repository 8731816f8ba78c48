// The Look: wide-button backgrounds, label fonts and the process-wide defaults it installs.
#include "editor/Look.h"
#include "editor/ThreeSlice.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
using Rect = juce::Rectangle<int>;

// Calls the look's background method directly, so no button text gets into the picture. The image
// takes the button's size, which must be set before the call.
juce::Image paintButton (Look& look, juce::TextButton& button)
{
    // Cleared to transparent, so any alpha found afterwards was drawn by the look.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    look.drawButtonBackground (g, button, juce::Colours::red, false, false);
    return image;
}

// Meaningful only for images with an alpha channel that started out clear; a single pixel with any
// alpha at all makes the answer false.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (ThreeSlice, CapsKeepTheirShapeAndOneColumnStretchesOverTheMiddle)
{
    struct Case
    {
        int width, height;
        // Each slice is given as source, in the picture's pixels, then destination, in the
        // button's.
        ThreeSlice::Slice left, right, middle;
    };
    // Caps are squares as high as the picture or the button. A 400 by 200 picture is used up by
    // its two caps, so the middle is taken from the single column at x = 200. On the button it
    // gets what the caps leave: 100 - 2 * 40 = 20, 81 - 80 = 1 and 86 - 2 * 33 = 20.
    const Case cases[] = {
        { 100, 40, { { 0, 0, 200, 200 }, { 0, 0, 40, 40 } }, { { 200, 0, 200, 200 }, { 60, 0, 40, 40 } },
          { { 200, 0, 1, 200 }, { 40, 0, 20, 40 } } },
        { 81, 40, { { 0, 0, 200, 200 }, { 0, 0, 40, 40 } }, { { 200, 0, 200, 200 }, { 41, 0, 40, 40 } },
          { { 200, 0, 1, 200 }, { 40, 0, 1, 40 } } },
        { 86, 33, { { 0, 0, 200, 200 }, { 0, 0, 33, 33 } }, { { 200, 0, 200, 200 }, { 53, 0, 33, 33 } },
          { { 200, 0, 1, 200 }, { 33, 0, 20, 33 } } },
    };
    for (const auto& c : cases)
    {
        const auto slices = threeSlice (400, 200, c.width, c.height).slices;
        // The order matches the slices array: left, right, then middle.
        const ThreeSlice::Slice* expected[] = { &c.left, &c.right, &c.middle };
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (slices[i].source, expected[i]->source) << c.width << " slice " << i;
            EXPECT_EQ (slices[i].destination, expected[i]->destination) << c.width << " slice " << i;
        }
    }

    // A wider picture keeps a real middle strip.
    EXPECT_EQ (threeSlice (500, 100, 300, 50).slices[2].source, Rect (100, 0, 300, 100));
}

TEST (LookButtons, OnlyWideButtonsMoreThanTwiceAsWideAsHighGetAPill)
{
    Look look;
    juce::TextButton button;
    button.getProperties().set ("wideButton", true);

    // At 2 : 1 the two square caps would meet with no middle left between them.
    button.setSize (80, 40);
    EXPECT_TRUE (isBlank (paintButton (look, button))) << "exactly twice as wide: no background";

    button.setSize (81, 40);
    const auto narrow = paintButton (look, button);
    // Column 40 is the stretched middle itself: the left cap covers 0 to 39 and the right cap 41
    // to 80.
    EXPECT_EQ (narrow.getPixelAt (40, 20).getAlpha(), 255) << "one pixel wider: three slices, 1-pixel middle";
    EXPECT_EQ (narrow.getPixelAt (20, 20).getAlpha(), 255);
    EXPECT_EQ (narrow.getPixelAt (60, 20).getAlpha(), 255);

    // The caps are the picture's rounded ends: the corners stay clear.
    button.setSize (200, 40);
    // Kept as the untoggled reference for the comparison further down.
    const auto off = paintButton (look, button);
    EXPECT_LT (off.getPixelAt (0, 0).getAlpha(), 40);
    EXPECT_LT (off.getPixelAt (199, 39).getAlpha(), 40);
    EXPECT_EQ (off.getPixelAt (100, 20).getAlpha(), 255);

    // The toggle state and "largeImage" choose the picture; hover and press do not.
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintButton (look, button);
    // The button stays toggled on, so this picture differs from the previous one only by the
    // property.
    button.getProperties().set ("largeImage", true);
    const auto largeOn = paintButton (look, button);
    EXPECT_NE (on.getPixelAt (100, 20), off.getPixelAt (100, 20));
    EXPECT_NE (largeOn.getPixelAt (100, 20), on.getPixelAt (100, 20));

    juce::TextButton plain;
    // The same size that got a pill above, so only the missing property can explain the blank
    // result.
    plain.setSize (200, 40);
    EXPECT_TRUE (isBlank (paintButton (look, plain))) << "without wideButton: no background";
}

TEST (LookLabels, EveryLabelIsPlainAtTheWindowTextSize)
{
    Look look;
    look.fontSize = 11.7f;
    juce::Label label;
    // Differs from the expected result in both size and weight, so neither check can pass by
    // leaving the font as it was.
    label.setFont (juce::Font (juce::FontOptions (30.0f, juce::Font::bold)));
    const auto font = look.getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), 11.7f);
    EXPECT_FALSE (font.isBold());
    // getLabelFont does more than return a font: it also replaces the label's own 30-point one.
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.7f);
}

TEST (LookDefaults, BecomesTheDefaultWithTheEmbeddedTypeface)
{
    Look look;
    // Constructing the Look is enough to install it; no call to setDefaultLookAndFeel is needed
    // here.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);

    // A font without a name resolves to the embedded typeface, not to a system font.
    const auto typeface = look.getTypefaceForFont (juce::Font (juce::FontOptions (14.0f)));
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().containsIgnoreCase ("Spartan")) << typeface->getName();

    EXPECT_EQ (look.findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x00000000));
    // Alpha 0xD9 is 217 of 255, so the menu background is about 85 % opaque.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xD91A1A1A));
}

namespace
{
juce::Image paintImageButton (Look& look, juce::ImageButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    auto icon = button.getNormalImage();
    // The whole button is passed as the image area and the opacity is 1 even for a disabled
    // button. The icon's placement and dimming checked below therefore come from the look itself.
    look.drawImageButton (g, &icon, 0, 0, button.getWidth(), button.getHeight(),
                          juce::Colours::transparentBlack, 1.0f, button);
    return image;
}

// Sum of the three channel differences, from 0 to 765 for black against white. Alpha is ignored.
float distance (juce::Colour a, juce::Colour b)
{
    return std::abs ((float) a.getRed() - (float) b.getRed()) + std::abs ((float) a.getGreen() - (float) b.getGreen())
         + std::abs ((float) a.getBlue() - (float) b.getBlue());
}
} // namespace

TEST (LookImageButtons, IconSitsInTheMiddleOfTheFaceAndDimsWhenDisabled)
{
    Look look;
    juce::Image icon (juce::Image::ARGB, 10, 10, true);
    icon.clear (icon.getBounds(), juce::Colours::white);

    juce::ImageButton button;
    // The first false keeps the button from resizing itself to the 10 by 10 icon. The empty images
    // are the hover and pressed states.
    button.setImages (false, true, true, icon, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    button.setSize (100, 100);
    const auto enabled = paintImageButton (look, button);

    // The icon fills the middle 40 %: from 30 to 70 pixels.
    EXPECT_EQ (enabled.getPixelAt (50, 50), juce::Colours::white);
    // Just inside the icon's corner, while 25 and 75 below lie 5 pixels beyond its edges.
    EXPECT_EQ (enabled.getPixelAt (31, 31), juce::Colours::white);
    EXPECT_NE (enabled.getPixelAt (25, 50), juce::Colours::white);
    EXPECT_NE (enabled.getPixelAt (75, 50), juce::Colours::white);
    EXPECT_EQ (enabled.getPixelAt (50, 50).getAlpha(), 255) << "a square button has the round face behind it";
    EXPECT_LT (enabled.getPixelAt (1, 1).getAlpha(), 40) << "outside the round face";

    button.setEnabled (false);
    const auto disabled = paintImageButton (look, button);
    const auto face = disabled.getPixelAt (20, 50);
    // An icon drawn at 30 % opacity moves the face's colour 0.3 of the way to white. With a face
    // of grey 55, white is 600 away and the dimmed icon should be 180 away. The face is sampled
    // beside the icon, so the tolerance also covers slight shading between the two points.
    EXPECT_NEAR (distance (disabled.getPixelAt (50, 50), face), 0.3f * distance (juce::Colours::white, face), 6.0f);

    // A 2 : 1 button sits on the pill picture: its corners are clear, its middle is not.
    button.setEnabled (true);
    // Exactly 2 : 1 already gets the pill here, whereas drawButtonBackground draws nothing at that
    // ratio.
    button.setSize (100, 50);
    const auto pill = paintImageButton (look, button);
    EXPECT_LT (pill.getPixelAt (0, 0).getAlpha(), 40);
    // Close to the left end but at half height, where the rounded end reaches furthest out.
    EXPECT_EQ (pill.getPixelAt (10, 25).getAlpha(), 255);
}
