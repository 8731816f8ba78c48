// The round screen: its level envelope, model fades, idle behaviour and render sizes.
#include "support/EditorProbes.h"
#include "support/ProcessorHarness.h"
#include "dsp/circuit/StateSpaceKernel.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
struct ScreenFixture : ::testing::Test
{
    ScreenFixture()
    {
        processor.prepareToPlay (48000.0, 512);
        screen.setSize (300, 300);
    }

    // One host block whose peak is the given level, then one screen tick.
    bool tickWithPeak (float peak)
    {
        auto block = sorvanta::testing::makeSines (512, 48000.0, 0, peak);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        return probe.tick();
    }

    void setModel (int index)
    {
        auto* model = processor.parameters.getParameter (ParamID::model);
        model->setValueNotifyingHost (model->convertTo0to1 ((float) index));
    }

    juce::Image paintAt (float scale)
    {
        const int side = juce::roundToInt ((float) screen.getWidth() * scale);
        juce::Image image (juce::Image::RGB, side, side, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        screen.paint (g);
        return image;
    }

    SorvantaProcessor processor;
    SorvantaScreen screen { processor };
    ScreenProbe probe { screen };
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST_F (ScreenFixture, RunsAt33MillisecondsAndEnablesMeteringWhileItExists)
{
    EXPECT_EQ (probe.tickInterval(), 33);
    EXPECT_TRUE (processor.meteringEnabled.load());
    {
        SorvantaProcessor other;
        { SorvantaScreen temporary (other); EXPECT_TRUE (other.meteringEnabled.load()); }
        EXPECT_FALSE (other.meteringEnabled.load());
    }
}

TEST_F (ScreenFixture, LoudInputDrivesActivityHalfWayPerTickAndQuietInputLetsItDecay)
{
    EXPECT_FLOAT_EQ (probe.activity(), 0.0f);
    EXPECT_TRUE (tickWithPeak (0.9f)); // about -1 dBFS
    EXPECT_FLOAT_EQ (probe.activity(), 0.5f);
    tickWithPeak (0.9f);
    EXPECT_FLOAT_EQ (probe.activity(), 0.75f);

    // -40 dBFS is below the display's floor: the envelope releases.
    tickWithPeak (0.01f);
    EXPECT_FLOAT_EQ (probe.activity(), 0.75f * 0.95f);

    // -21 dBFS lights it half-way.
    for (int i = 0; i < 40; ++i)
        tickWithPeak (juce::Decibels::decibelsToGain (-21.0f));
    EXPECT_NEAR (probe.activity(), 0.5f, 0.01f);
}

TEST_F (ScreenFixture, SwitchedOffItFadesOutEvenWithLoudInput)
{
    tickWithPeak (0.9f);
    ASSERT_GT (probe.activity(), 0.0f);
    processor.parameters.getParameter (ParamID::on)->setValueNotifyingHost (0.0f);
    for (int i = 0; i < 200 && probe.activity() > 0.0f; ++i)
        tickWithPeak (0.9f);
    EXPECT_FLOAT_EQ (probe.activity(), 0.0f);
}

TEST_F (ScreenFixture, StopsRepaintingTheTickAfterActivityReachesZero)
{
    EXPECT_FALSE (probe.tick()) << "a fresh, silent screen does not repaint";

    tickWithPeak (0.9f);
    int ticks = 0;
    bool repainted = true;
    while (probe.activity() > 0.0f && ticks < 1000)
    {
        repainted = probe.tick();
        ++ticks;
        ASSERT_TRUE (repainted) << "still fading at tick " << ticks;
    }
    // 0.5 x 0.95^n drops below 0.003 after 100 ticks; that tick still repaints.
    EXPECT_EQ (ticks, 100);
    EXPECT_TRUE (repainted);
    EXPECT_FALSE (probe.tick());
    EXPECT_FALSE (probe.tick());

    // Idle, the frame is exactly the still layer 0.
    paintAt (1.0f);
    EXPECT_TRUE (samePixels (probe.output(), probe.layer (0)));
}

TEST_F (ScreenFixture, ModelChangeFadesOutSwitchesAtTheSixthTickAndFadesInOverNine)
{
    const int initial = probe.displayedModel();
    ASSERT_NE (initial, 3);
    setModel (3);

    int ticks = 0;
    while (probe.displayedModel() != 3 && ticks < 50)
    {
        EXPECT_TRUE (probe.tick()) << "every fade step repaints";
        ++ticks;
    }
    EXPECT_EQ (ticks, 6);
    EXPECT_FLOAT_EQ (probe.modelFade(), 0.0f);

    ticks = 0;
    while (probe.modelFade() < 1.0f && ticks < 50)
    {
        EXPECT_TRUE (probe.tick());
        ++ticks;
    }
    EXPECT_EQ (ticks, 9);
    EXPECT_FALSE (probe.tick()) << "faded in and silent: idle";
}

TEST_F (ScreenFixture, SecondModelChangeDuringTheFadeOutGoesStraightToTheLatest)
{
    setModel (3);
    probe.tick();
    probe.tick();
    setModel (0);
    while (probe.modelFade() > 0.0f)
        probe.tick();
    EXPECT_EQ (probe.displayedModel(), 0);
}

TEST_F (ScreenFixture, RendersAtThePhysicalPixelSizeUpTo480)
{
    paintAt (1.0f);
    EXPECT_EQ (probe.renderSize(), 300);
    paintAt (1.5f);
    EXPECT_EQ (probe.renderSize(), 450);
    EXPECT_EQ (probe.output().getWidth(), 450);
    paintAt (2.0f);
    EXPECT_EQ (probe.renderSize(), 480);
}

TEST_F (ScreenFixture, StillLayersDarkenTheRimAndShowTheModelsMarkers)
{
    juce::Image grey (juce::Image::RGB, 600, 600, false);
    grey.clear (grey.getBounds(), juce::Colour (0xFF808080));
    screen.setBackground (grey);
    setModel (0);
    while (probe.modelFade() < 1.0f || probe.displayedModel() != 0)
        probe.tick();
    paintAt (1.0f);

    const int N = probe.renderSize();
    const float R = 0.908f * (float) N / 2.0f;
    const int rimX = juce::roundToInt ((float) N / 2.0f + 0.85f * R), mid = N / 2;

    // Outside the disc every layer is the background.
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ (probe.layer (l).getPixelAt (2, 2), juce::Colour (0xFF808080)) << l;

    // Towards the rim layers 1 and 2 darken towards deep blue.
    const auto rim0 = probe.layer (0).getPixelAt (rimX, mid);
    const auto rim2 = probe.layer (2).getPixelAt (rimX, mid);
    EXPECT_EQ (rim0, juce::Colour (0xFF808080));
    EXPECT_LT (rim2.getRed(), 80);
    EXPECT_GT (rim2.getBlue(), rim2.getRed());

    // Model 0's left marker sits at (122, 160) of its 320-pixel frame, scaled onto the disc.
    const double span = 0.908 * N / 0.755;
    const int mx = (int) (122.0 * span / 320.0 + (N - span) / 2.0);
    const int my = (int) (160.0 * span / 320.0 + (N - span) / 2.0);
    const auto marker0 = probe.layer (0).getPixelAt (mx, my);
    const auto marker2 = probe.layer (2).getPixelAt (mx, my);
    EXPECT_GT (marker0.getBlue(), marker0.getRed() + 10);
    EXPECT_GT (marker2.getBlue(), marker0.getBlue()) << "brighter markers in the upper layers";
}

TEST_F (ScreenFixture, ActiveFrameBlendsTheLayersTheLevelSelects)
{
    juce::Image grey (juce::Image::RGB, 600, 600, false);
    grey.clear (grey.getBounds(), juce::Colour (0xFF808080));
    screen.setBackground (grey);
    paintAt (1.0f);

    const int N = probe.renderSize();
    const int x = juce::roundToInt ((float) N / 2.0f + 0.8f * 0.454f * (float) N), y = N / 2;
    const auto blended = [&] (int lower, int upper, float b)
    {
        const auto lo = probe.layer (lower).getPixelAt (x, y), up = probe.layer (upper).getPixelAt (x, y);
        return (float) lo.getGreen() + ((float) up.getGreen() - (float) lo.getGreen()) * b;
    };

    probe.setActivity (0.25f);
    paintAt (1.0f);
    EXPECT_NEAR ((float) probe.output().getPixelAt (x, y).getGreen(), blended (0, 1, 0.5f), 1.0f);

    probe.setActivity (0.75f);
    paintAt (1.0f);
    EXPECT_NEAR ((float) probe.output().getPixelAt (x, y).getGreen(), blended (1, 2, 0.5f), 1.0f);
}

// The light field and the lit frame have a build for wider vectors, picked at run time: every
// instruction set this processor runs must give the same frame, byte for byte, for every model,
// at render sizes whose pixels fall differently on the cells (odd, small, the largest).
TEST_F (ScreenFixture, EveryInstructionSetComposesTheSameFrame)
{
    struct Restore
    {
        ~Restore() { clearDefaultKernelIsa(); }
    } restore;
    const auto framePixels = [&]
    {
        paintAt (1.0f);
        const juce::Image::BitmapData data (probe.output(), juce::Image::BitmapData::readOnly);
        std::vector<juce::uint8> bytes;
        for (int y = 0; y < data.height; ++y)
            bytes.insert (bytes.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * data.pixelStride);
        return bytes;
    };

    int compared = 0;
    for (const int side : { 179, 300, 480 })
        for (int model = 0; model < numModels; ++model)
            for (const float activity : { 0.3f, 1.0f })
            {
                screen.setSize (side, side);
                probe.computePlanes (model);
                probe.setActivity (activity);
                probe.setDepth (0.7f);
                probe.setLfo (0.4f, -0.9f);
                probe.setPhases (1.3f + (float) model, 2.9f * activity);

                ASSERT_TRUE (setDefaultKernelIsa (KernelIsa::baseline));
                const auto baseline = framePixels();
                ASSERT_EQ (probe.renderSize(), side);
                for (const auto isa : { KernelIsa::avx2, KernelIsa::avx512 })
                {
                    if (! setDefaultKernelIsa (isa))
                        continue;
                    probe.setActivity (activity); // composes anew
                    EXPECT_TRUE (framePixels() == baseline)
                        << kernelIsaName (isa) << ", " << side << " pixels, model " << model << ", activity " << activity;
                    ++compared;
                }
            }
    if (compared == 0)
        GTEST_SKIP() << "this processor runs only the baseline build";
}

TEST_F (ScreenFixture, RepaintsOnlyTheTilesAFrameChanges)
{
    paintAt (1.0f);
    const auto disc = probe.repaintArea();
    const auto areaOf = [] (const juce::RectangleList<int>& list)
    {
        long long sum = 0;
        for (const auto& r : list)
            sum += (long long) r.getWidth() * r.getHeight();
        return sum;
    };

    // A paint the timer did not compose leaves it not knowing what the window shows: its next
    // frame repaints the whole disc.
    auto areas = probe.frame();
    ASSERT_EQ (areas.getNumRectangles(), 1);
    EXPECT_EQ (areas.getBounds(), disc);

    EXPECT_TRUE (probe.frame().isEmpty()) << "a frame that changes nothing paints nothing";

    // Lit and moving: only changed parts, all within the disc, and the window is then told
    // exactly this frame.
    probe.setActivity (0.8f);
    probe.setPhases (3.0f, 1.0f);
    areas = probe.frame();
    EXPECT_FALSE (areas.isEmpty());
    EXPECT_TRUE (disc.contains (areas.getBounds()));
    EXPECT_TRUE (samePixels (probe.shown(), probe.output()));
    probe.setPhases (3.0f, 1.0f);
    EXPECT_TRUE (probe.frame().isEmpty());

    // Dark again, a model fade step changes the markers' brightness and nothing else.
    probe.setActivity (0.0f);
    probe.frame();
    probe.setModelFade (0.8f);
    areas = probe.frame();
    EXPECT_GT (areaOf (areas), 0);
    EXPECT_LT (areaOf (areas), (long long) disc.getWidth() * disc.getHeight() / 2);
    EXPECT_TRUE (samePixels (probe.shown(), probe.output()));
}

// Off the desktop, as in a hidden window, the display shows nothing, so it only checks for
// signal, heard or not (on a real display: tests/editor/WindowScreenTests.cpp).
TEST_F (ScreenFixture, OffScreenItOnlyChecksForSignalEveryTenthOfASecond)
{
    probe.timerCallback();
    EXPECT_EQ (probe.tickInterval(), 100) << "silent and settled";

    auto block = sorvanta::testing::makeSines (512, 48000.0, 0, 0.9f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    probe.timerCallback();
    EXPECT_GT (probe.activity(), 0.0f);
    EXPECT_EQ (probe.tickInterval(), 100) << "signal, but nowhere to show it";
}
