// The embedded pictures and typeface, and how editors share them.
#include "EditorTestSupport.h"

#include "editor/Artwork.h"

using namespace sorvanta;
using artwork::Picture;

TEST (Artwork, EveryPictureDecodesAtItsSize)
{
    struct Case
    {
        Picture picture;
        int width, height;
        // Whether the decoded image has an alpha channel; the panel texture is the only picture
        // without one.
        bool alpha;
    };
    const Case cases[] = {
        { Picture::logoImage, 1000, 213, true },      { Picture::panelTexture, 200, 200, false },
        { Picture::screenBezel, 1000, 1000, true },   { Picture::powerOffIcon, 100, 100, true },
        { Picture::powerOnIcon, 100, 100, true },     { Picture::modelVoiceStrip, 1280, 320, true },
        { Picture::knobBody, 300, 300, true },        { Picture::knobRing, 300, 300, true },
        { Picture::roundButtonOff, 200, 200, true },  { Picture::roundButtonOn, 200, 200, true },
        { Picture::pillButtonOff, 400, 200, true },   { Picture::pillButtonOn, 400, 200, true },
        { Picture::largePillButtonOff, 400, 200, true }, { Picture::largePillButtonOn, 400, 200, true },
        { Picture::pluginIcon220, 220, 220, true },   { Picture::pluginIcon1024, 1024, 1024, true },
    };
    for (const auto& c : cases)
    {
        const auto image = artwork::load (c.picture);
        // An assertion, since the size and pixel checks below mean nothing for an image that
        // failed to decode.
        ASSERT_TRUE (image.isValid()) << (int) c.picture;
        EXPECT_EQ (image.getWidth(), c.width) << (int) c.picture;
        EXPECT_EQ (image.getHeight(), c.height) << (int) c.picture;
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha) << (int) c.picture;
        // An opaque picture is fully solid at its corner, so the check applies only to those with
        // alpha. It shows that the transparency itself was decoded, not just that the format has
        // room for it.
        if (c.alpha)
        {
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "transparent corner " << (int) c.picture;
        }
    }
}

TEST (Artwork, TypefaceIsEmbedded)
{
    // Only a lower limit, to catch an empty or cut-off font without tying the test to its exact
    // size.
    EXPECT_GT (artwork::typefaceSize(), 10000u);
    const auto typeface = artwork::createTypeface();
    // Ends the test on null, because the next line uses the pointer.
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().containsIgnoreCase ("Spartan")) << typeface->getName();
}

// Pictures are decoded once and shared: a second window gets the very same pixel data.
TEST (Artwork, ASecondEditorDecodesNoPictureAgain)
{
    sorvanta::testing::OpenEditor first;
    // Opened while the first is still alive, so both hold their pictures at the same time.
    sorvanta::testing::OpenEditor second;
    auto a = first.probe();
    auto b = second.probe();

    // Collects the pictures in a fixed order, so that the same index means the same picture in
    // both editors.
    const auto pictures = [] (EditorProbe& p)
    {
        auto list = LookProbe (p.look()).pictures();
        list.push_back (p.logoImage());
        list.push_back (p.panelTexture());
        list.push_back (p.screenBezel());
        list.push_back (ScreenProbe (p.screen()).voiceStrip());
        return list;
    };
    const auto fromFirst = pictures (a);
    const auto fromSecond = pictures (b);
    // Must hold before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ (fromFirst.size(), fromSecond.size());
    for (size_t i = 0; i < fromFirst.size(); ++i)
    {
        // Two null images compare equal, so without this a picture that failed to load in both
        // editors would pass as shared.
        ASSERT_TRUE (fromFirst[i].isValid()) << i;
        // Image equality is identity of the decoded pixel data.
        EXPECT_TRUE (fromFirst[i] == fromSecond[i]) << "picture " << i << " was decoded again";
    }
}
