// The screen's light field: where each model's voice boxes sit, that the field leaves the
// still picture alone when there is nothing to show, when the per-model planes are computed,
// and what a lit frame changes.
#include "editor/LightPlanes.h"
#include "support/EditorProbes.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvanta;

namespace
{
constexpr int cells = light::gridSide;

struct Cell
{
    int row, column;
};

// The cell whose centre is nearest to (x, y) in disc units, y up.
Cell cellAt (double x, double y)
{
    return { juce::jlimit (0, cells - 1, (int) std::lround ((1.0 - y) * 48.0 - 0.5)),
             juce::jlimit (0, cells - 1, (int) std::lround ((x + 1.0) * 48.0 - 0.5)) };
}

struct LightFieldFixture : ::testing::Test
{
    LightFieldFixture() { screen.setSize (300, 300); }

    void setModel (int index)
    {
        auto* model = processor.parameters.getParameter (ParamID::model);
        model->setValueNotifyingHost (model->convertTo0to1 ((float) index));
    }

    float plane (int p, Cell c) { return probe.planes()[(size_t) p * light::cellCount + (size_t) (c.row * cells + c.column)]; }

    juce::Image paint()
    {
        juce::Image image (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
        juce::Graphics g (image);
        screen.paint (g);
        return image;
    }

    // As the editor does after a layout: a new size and the painting behind the screen.
    void layOut (int side, juce::Colour behind = juce::Colour (0xFF606468))
    {
        screen.setSize (side, side);
        juce::Image picture (juce::Image::RGB, 2 * side, 2 * side, false);
        picture.clear (picture.getBounds(), behind);
        screen.setBackground (picture);
    }

    SorvantaProcessor processor;
    SorvantaScreen screen { processor };
    ScreenProbe probe { screen };
};

// Box centres of a model, in disc units.
std::vector<juce::Point<double>> boxCentres (int model)
{
    const auto& shape = light::modelShapes[(size_t) model];
    std::vector<juce::Point<double>> centres;
    for (int i = 0; i < shape.voices; ++i)
        centres.push_back ({ shape.distance * std::cos (shape.voiceAngle (i)), shape.distance * std::sin (shape.voiceAngle (i)) });
    return centres;
}
} // namespace

TEST_F (LightFieldFixture, VoiceBoxesSitOnTheModelsMarkers)
{
    struct Case
    {
        int model;
        std::vector<juce::Point<double>> inside, outside;
    };
    const double s60 = std::sqrt (3.0) / 2.0;
    const Case table[] = {
        // Two boxes left and right, 0.322 from the centre; nothing above, below or in the middle.
        { 0, { { 0.322, 0.0 }, { -0.322, 0.0 } }, { { 0.0, 0.322 }, { 0.0, -0.322 }, { 0.0, 0.0 } } },
        // Six boxes 60 degrees apart from the top; the horizontal axis falls between two.
        { 3,
          { { 0.0, 0.4185 }, { 0.0, -0.4185 }, { 0.4185 * s60, 0.4185 * 0.5 }, { -0.4185 * s60, -0.4185 * 0.5 } },
          { { 0.4185, 0.0 }, { -0.4185, 0.0 }, { 0.0, 0.0 } } },
    };

    for (const auto& c : table)
    {
        probe.computePlanes (c.model);
        for (auto p : c.inside)
        {
            EXPECT_GT (plane (light::boxInside, cellAt (p.x, p.y)), 0.99f) << "model " << c.model << " at " << p.toString();
            EXPECT_EQ (plane (light::boxDistance, cellAt (p.x, p.y)), 0.0f) << "model " << c.model << " at " << p.toString();
        }
        for (auto p : c.outside)
        {
            EXPECT_EQ (plane (light::boxInside, cellAt (p.x, p.y)), 0.0f) << "model " << c.model << " at " << p.toString();
            EXPECT_GT (plane (light::boxDistance, cellAt (p.x, p.y)), 0.04f) << "model " << c.model << " at " << p.toString();
        }
    }

    // Along the axis of model 0 the nearest box edge is its inner end, 0.322 - 0.182 out.
    probe.computePlanes (0);
    const Cell middle { 48, 48 };
    EXPECT_NEAR (plane (light::boxDistance, middle), 0.322 - 0.182 - std::abs (light::cellX (48)), 1e-6);
}

TEST_F (LightFieldFixture, EveryBoxCentreLiesOnAMarkerOfTheModelsArtwork)
{
    // Each model's frame in the strip is square; its middle 0.755 spans the disc.
    const auto& strip = probe.voiceStrip();
    ASSERT_TRUE (strip.isValid());
    const int c = strip.getHeight();
    const double discHalf = 0.755 * c / 2.0;
    for (int model = 0; model < numModels; ++model)
    {
        for (auto centre : boxCentres (model))
        {
            const int x = model * c + (int) (c / 2.0 + centre.x * discHalf);
            const int y = (int) (c / 2.0 - centre.y * discHalf);
            EXPECT_GT (strip.getPixelAt (x, y).getAlpha(), 128) << "model " << model << " box at " << centre.toString();

            // Half-way round to the next box there is no marker.
            const auto gap = centre.rotatedAboutOrigin (juce::MathConstants<double>::pi / light::modelShapes[(size_t) model].voices);
            const int gx = model * c + (int) (c / 2.0 + gap.x * discHalf);
            const int gy = (int) (c / 2.0 - gap.y * discHalf);
            EXPECT_LT (strip.getPixelAt (gx, gy).getAlpha(), 128) << "model " << model << " gap after " << centre.toString();
        }
        // The middle of the disc carries no marker.
        EXPECT_LT (strip.getPixelAt (model * c + c / 2, c / 2).getAlpha(), 128) << "model " << model;
    }
}

TEST_F (LightFieldFixture, VoiceWeightsSumToOneAndEachVoiceOwnsItsBox)
{
    for (int model = 0; model < numModels; ++model)
    {
        probe.computePlanes (model);
        const int n = light::modelShapes[(size_t) model].voices;
        for (int r = 0; r < cells; ++r)
        {
            for (int c = 0; c < cells; ++c)
            {
                double sum = 0.0;
                for (int i = 0; i < light::maxVoices; ++i)
                {
                    const float w = plane (light::voiceWeight + i, { r, c });
                    if (i < n)
                    {
                        sum += w;
                    }
                    else
                    {
                        ASSERT_EQ (w, 0.0f) << "model " << model << " voice " << i << " cell " << r << "," << c;
                    }
                }
                ASSERT_NEAR (sum, 1.0, 1e-5) << "model " << model << " cell " << r << "," << c;
            }
        }

        // Voice i is the one at angle i of the ring: it owns the cell at its box's centre.
        const auto centres = boxCentres (model);
        for (int i = 0; i < n; ++i)
            EXPECT_GT (plane (light::voiceWeight + i, cellAt (centres[(size_t) i].x, centres[(size_t) i].y)), 0.9f)
                << "model " << model << " voice " << i;
    }
}

TEST_F (LightFieldFixture, WithoutActivityOrDuringTheModelSwitchTheFieldIsNeutral)
{
    struct Case
    {
        float activity, fade;
        bool neutral;
    };
    for (const auto& c : { Case { 0.0f, 1.0f, true }, Case { 1.0f, 0.0f, true }, Case { 0.0f, 0.0f, true },
                           Case { 1.0f, 1.0f, false }, Case { 0.2f, 0.3f, false } })
    {
        for (int model = 0; model < numModels; ++model)
        {
            probe.computePlanes (model);
            probe.setActivity (c.activity);
            probe.setModelFade (c.fade);
            probe.setDepth (1.0f);
            probe.setLfo (0.9f, -0.7f);
            probe.setPhases (17.3f, 5.1f);
            probe.shade();

            int changed = 0;
            for (int r = 0; r < cells; ++r)
            {
                for (int col = 0; col < cells; ++col)
                {
                    const float* v = probe.shadingCell (r, col);
                    bool same = true;
                    for (int k = 0; k < 6; ++k)
                        same = same && juce::exactlyEqual (v[k], k < 3 ? 1.0f : 0.0f);
                    changed += same ? 0 : 1;
                }
            }
            if (c.neutral)
                EXPECT_EQ (changed, 0) << "model " << model << ", activity " << c.activity << ", fade " << c.fade;
            else
                EXPECT_GT (changed, cells * cells / 4) << "model " << model << ", activity " << c.activity << ", fade " << c.fade;
        }
    }
}

TEST_F (LightFieldFixture, LightGrowsWithTheLevelAndEachVoiceBreathesWithItsOscillatorOutput)
{
    probe.computePlanes (0);
    probe.setModelFade (1.0f);
    probe.setDepth (1.0f);
    // An orbit position at which both voices of the pair are fully lit.
    probe.setPhases ((juce::MathConstants<float>::twoPi - 2.2f) / 2.0f, 0.0f);

    // Total added light, in green (blue saturates first), around each of the two boxes.
    const auto light = [&] (float activity, float lfoA, float lfoB)
    {
        probe.setActivity (activity);
        probe.setLfo (lfoA, lfoB);
        probe.shade();
        std::array<double, 2> sums {};
        for (int r = 0; r < cells; ++r)
            for (int c = 0; c < cells; ++c)
                sums[c < cells / 2 ? 1u : 0u] += probe.shadingCell (r, c)[4]; // voice 0 is on the right
        return sums;
    };

    double previous = 0.0;
    for (float activity : { 0.1f, 0.3f, 0.6f, 1.0f })
    {
        const auto sums = light (activity, 0.0f, 0.0f);
        EXPECT_GT (sums[0] + sums[1], previous * 1.2) << "activity " << activity;
        previous = sums[0] + sums[1];
    }

    // Voice 0 follows the first oscillator output and voice 1 the second.
    const auto rightUp = light (0.6f, 1.0f, -1.0f);
    const auto leftUp = light (0.6f, -1.0f, 1.0f);
    EXPECT_GT (rightUp[0], leftUp[0] * 1.05);
    EXPECT_GT (leftUp[1], rightUp[1] * 1.05);
}

TEST_F (LightFieldFixture, PlanesAreComputedOnceAfterAModelSwitchAndNeverForAResize)
{
    layOut (300);
    setModel (1);
    while (probe.displayedModel() != 1 || probe.modelFade() < 1.0f)
        probe.tick();
    probe.setActivity (0.8f);
    paint();
    ASSERT_EQ (probe.planesModel(), 1);
    auto& planes = probe.planes();
    const float* storage = planes.data();

    // A value the geometry never produces marks the planes: it survives as long as they are
    // not computed again.
    constexpr float mark = -1234.0f;
    planes[0] = mark;
    layOut (420);
    probe.setActivity (0.8f);
    paint();
    EXPECT_EQ (probe.renderSize(), 420);
    EXPECT_EQ (planes[0], mark) << "a resize does not recompute the planes";

    // Fading out towards another model keeps the old planes; the first frame after the
    // switch computes the new ones, into the same storage.
    setModel (3);
    while (probe.displayedModel() != 3)
    {
        probe.tick();
        probe.setActivity (0.8f);
        paint();
        if (probe.displayedModel() != 3)
        {
            EXPECT_EQ (planes[0], mark) << "still fading out";
        }
    }
    EXPECT_EQ (probe.planesModel(), 3);
    EXPECT_NE (planes[0], mark);
    EXPECT_EQ (planes.data(), storage);

    SorvantaProcessor otherProcessor;
    SorvantaScreen other (otherProcessor);
    ScreenProbe otherProbe (other);
    otherProbe.computePlanes (3);
    EXPECT_EQ (planes, otherProbe.planes());

    // Fading in afterwards shades every frame without computing them again.
    planes[0] = mark;
    while (probe.modelFade() < 1.0f)
    {
        probe.tick();
        probe.setActivity (0.8f);
        paint();
    }
    EXPECT_EQ (planes[0], mark);
}

TEST_F (LightFieldFixture, ALitFrameChangesOnlyTheDiscAndLightsEveryVoiceBox)
{
    for (int model : { 0, 1, 2, 3 })
    {
        setModel (model);
        while (probe.displayedModel() != model || probe.modelFade() < 1.0f)
            probe.tick();
        layOut (300);
        probe.setActivity (1.0f);
        probe.setPhases (0.6f, 0.0f);
        paint();

        // At full activity the frame is built on the brightest still layer; without a light
        // field it would be that layer exactly.
        const auto& frame = probe.output();
        const auto& still = probe.layer (2);
        const int N = frame.getWidth();
        const double R = 0.908 * N / 2.0;
        int changedInside = 0;
        for (int y = 0; y < N; ++y)
        {
            for (int x = 0; x < N; ++x)
            {
                const double t = std::hypot (x + 0.5 - N / 2.0, y + 0.5 - N / 2.0) / R;
                const auto a = frame.getPixelAt (x, y), b = still.getPixelAt (x, y);
                if (t >= 1.0)
                    ASSERT_EQ (a, b) << "model " << model << " outside the disc at " << x << "," << y;
                else if (std::abs (a.getBlue() - b.getBlue()) > 8)
                    ++changedInside;
            }
        }
        EXPECT_GT (changedInside, N * N / 20) << "model " << model;

        // Every voice box glows well above the resting picture. Where the ring leaves room
        // (two and three voices), the angles half-way between the boxes stay dark.
        const auto& resting = probe.layer (0);
        const double halfStep = juce::MathConstants<double>::pi / light::modelShapes[(size_t) model].voices;
        for (auto centre : boxCentres (model))
        {
            const auto pixel = [&] (juce::Point<double> p) { return juce::Point<int> ((int) (N / 2.0 + p.x * R), (int) (N / 2.0 - p.y * R)); };
            const auto box = pixel (centre), gap = pixel (centre.rotatedAboutOrigin (halfStep));
            const int boxBlue = frame.getPixelAt (box.x, box.y).getBlue();
            EXPECT_GT (boxBlue, resting.getPixelAt (box.x, box.y).getBlue() + 40) << "model " << model << " box at " << centre.toString();
            if (model < 2)
            {
                EXPECT_LT (frame.getPixelAt (gap.x, gap.y).getBlue(), boxBlue - 60) << "model " << model << " gap after " << centre.toString();
            }
        }
    }
}
