// The screen's still layers and the composition of a frame from them and the light field.
#include "editor/SorvantaScreen.h"

#include "dsp/circuit/StateSpaceKernel.h"
#include "editor/ScreenComposePass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if SORVANTA_EDITOR_AVX2
// Built with AVX2 in a file of its own; call only after checking.
namespace sorvanta::avx2
{
void composeLitFrame (const LitFrame& frame) noexcept;
}
#endif

namespace sorvanta
{
namespace
{
    float smoothstep (float x) noexcept { return (3.0f - 2.0f * x) * x * x; }

    // The light field lists red, green, blue; pictures keep the framework's byte order.
    int colourOfByte (int byteIndex) noexcept
    {
        return byteIndex == juce::PixelRGB::indexR ? 0 : (byteIndex == juce::PixelRGB::indexG ? 1 : 2);
    }

    // Disc radius: the display's glass fills 90.8 % of the render square.
    double discRadius (int size) noexcept { return 0.908 * size / 2.0; }
}

void SorvantaScreen::renderStillLayers (int N, float g)
{
    cachedSize = N;
    cachedModel = displayedModel;
    cachedFade = g;
    output = juce::Image (juce::Image::RGB, N, N, true);

    // The displayed model's voice markers, centred so that the middle 0.755 of the frame
    // covers the disc.
    juce::Image markers (juce::Image::ARGB, N, N, true);
    if (voiceStrip.isValid())
    {
        const int c = voiceStrip.getHeight();
        const auto frame = voiceStrip.getClippedImage ({ c * displayedModel, 0, c, c });
        const double span = 0.908 * N / 0.755;
        const float d = (float) (span / c);
        const float e = (float) ((N - span) / 2.0);
        juce::Graphics mg (markers);
        mg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        mg.drawImageTransformed (frame, juce::AffineTransform::scale (d).translated (e, e));
    }

    const double R = discRadius (N);
    const double half = N / 2.0;
    const juce::Image::BitmapData markerPixels (markers, juce::Image::BitmapData::readOnly);

    // Per colour channel: what the rim darkens towards (a deep blue).
    double target[3];
    target[juce::PixelRGB::indexR] = 1.5;
    target[juce::PixelRGB::indexG] = 3.1;
    target[juce::PixelRGB::indexB] = 7.7;

    // All three layers start as the background, drawn once; then each pixel of the disc is
    // worked out once and written to the three layers.
    layers[0] = juce::Image (juce::Image::RGB, N, N, true);
    if (background.isValid())
    {
        juce::Graphics lg (layers[0]);
        lg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        lg.drawImage (background, 0, 0, N, N, 0, 0, background.getWidth(), background.getHeight());
    }
    layers[1] = layers[0].createCopy();
    layers[2] = layers[0].createCopy();

    // Layers 1 and 2 darken towards the rim and show the markers brighter.
    struct LayerTone
    {
        double h, Cm, Em;
    };
    std::array<LayerTone, 3> tones;
    for (int L = 0; L < 3; ++L)
    {
        const double h = 0.39 * L;
        tones[(size_t) L] = { h, (1.9 * h + 0.35) * 0.45 * g, 0.75 * h + 0.75 };
    }

    const juce::Image::BitmapData pixels0 (layers[0], juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData pixels1 (layers[1], juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData pixels2 (layers[2], juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData* layerPixels[3] = { &pixels0, &pixels1, &pixels2 };

    for (int j = 0; j < N; ++j)
    {
        const double dy = (j + 0.5 - half) / R;
        const auto* markerRow = markerPixels.getLinePointer (j);
        for (int i = 0; i < N; ++i)
        {
            const double dx = (i + 0.5 - half) / R;
            const double t = std::sqrt (dx * dx + dy * dy);
            if (t >= 1.0)
                continue;

            const double u = juce::jlimit (0.0, 1.0, (t - 0.25) / 0.75);
            const double rim = smoothstep ((float) u) * 0.85 * std::min ((1.0 - t) * R * 0.5, 1.0);
            const auto* marker = reinterpret_cast<const juce::PixelARGB*> (markerRow + i * markerPixels.pixelStride);
            double markerValue[3];
            markerValue[juce::PixelRGB::indexR] = marker->getRed();
            markerValue[juce::PixelRGB::indexG] = marker->getGreen();
            markerValue[juce::PixelRGB::indexB] = marker->getBlue();
            const double markerAlpha = marker->getAlpha();

            for (size_t L = 0; L < 3; ++L)
            {
                const auto& tone = tones[L];
                const double B = rim * tone.h;
                const double Dm = 1.0 - std::min (markerAlpha * tone.Cm / 255.0, 1.0);
                auto* px = layerPixels[L]->getPixelPointer (i, j);
                for (int ch = 0; ch < 3; ++ch)
                {
                    const double bg = px[ch];
                    const double value = ((target[ch] - bg) * B + bg) * Dm + markerValue[ch] * tone.Cm * tone.Em;
                    px[ch] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value));
                }
            }
        }
    }

    // Cell coordinates of each pixel column (and row): the 96 cells span the disc's diameter.
    // Per byte of a line: the ordered 2 x 2 dither on even and odd lines.
    static constexpr float dither[2][2] = { { 0.125f, 0.625f }, { 0.875f, 0.375f } };
    for (int i = 0; i < N; ++i)
    {
        const double gp = juce::jlimit (0.0, 94.996, (((i + 0.5 - half) / R) + 1.0) * 0.5 * gridCells - 0.5);
        const auto column = (size_t) i;
        gridIndex[column] = (int) gp;
        gridFraction[column] = (float) (gp - gridIndex[column]);
        for (size_t parity = 0; parity < 2; ++parity)
            for (size_t ch = 0; ch < 3; ++ch)
                byteDither[parity][column * 3 + ch] = dither[parity][i & 1];
    }
}

void SorvantaScreen::composeFrame()
{
    if (! output.isValid())
        return;

    const int N = output.getWidth();
    const float a = juce::jlimit (0.0f, 1.0f, activity);
    const bool upperPair = 2.0f * a >= 1.0f;
    const auto& lower = layers[upperPair ? 1u : 0u];
    const auto& upper = layers[upperPair ? 2u : 1u];

    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData lo (lower, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData up (upper, juce::Image::BitmapData::readOnly);
    jassert (out.pixelStride == 3 && lo.pixelStride == 3 && up.pixelStride == 3);
    jassert (out.lineStride == lo.lineStride && out.lineStride == up.lineStride);

    if (! (activity > 0.0f))
    {
        for (int j = 0; j < N; ++j)
            std::memcpy (out.getLinePointer (j), lo.getLinePointer (j), (size_t) N * 3);
        return;
    }

    shadeGrid();
    std::array<float, gridCells * valuesPerCell> rowValues;
    std::array<float, maxRenderSize * 3 + 1> byteMultiplier, byteAddition;
    const LitFrame frame { lo.data,
                           up.data,
                           out.data,
                           out.lineStride,
                           N,
                           upperPair ? 2.0f * a - 1.0f : 2.0f * a,
                           discRadius (N),
                           shadingGrid.data(),
                           valuesPerCell,
                           gridCells,
                           gridIndex.data(),
                           gridFraction.data(),
                           { colourOfByte (0), colourOfByte (1), colourOfByte (2) },
                           { byteDither[0].data(), byteDither[1].data() },
                           rowValues.data(),
                           byteMultiplier.data(),
                           byteAddition.data() };
#if SORVANTA_EDITOR_AVX2
    const KernelIsa isa = defaultKernelIsa();
    if (isa == KernelIsa::avx2 || isa == KernelIsa::avx512)
    {
        avx2::composeLitFrame (frame);
        return;
    }
#endif
    composeLitFrame (frame);
}

const juce::RectangleList<int>& SorvantaScreen::collectChanges()
{
    changes.clear();
    if (! output.isValid())
        return changes;

    const int N = output.getWidth();
    if (shown.getWidth() != N)
    {
        shown = juce::Image (juce::Image::RGB, N, N, false);
        shownStale = true;
    }

    const juce::Image::BitmapData now (output, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData before (shown, juce::Image::BitmapData::readWrite);
    const auto copyRows = [&] (int x0, int x1, int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            std::memcpy (before.getPixelPointer (x0, y), now.getPixelPointer (x0, y), (size_t) (x1 - x0) * 3);
    };

    if (shownStale)
    {
        copyRows (0, N, 0, N);
        shownStale = false;
        changes.add (discArea());
        return changes;
    }

    // Tiles of the frame that differ from what the window shows, in runs along each band of
    // rows; each run is one repainted rectangle. The frame is drawn stretched over the screen,
    // whose smoothing reaches into the neighbouring pixels: one pixel of margin around each.
    // Only the disc's pixels ever change.
    const auto disc = discArea();
    constexpr int tile = 16;
    const int tiles = (N + tile - 1) / tile;
    const float toScreen = (float) getWidth() / (float) N;
    for (int y0 = 0; y0 < N; y0 += tile)
    {
        const int y1 = std::min (y0 + tile, N);
        int runStart = -1;
        for (int t = 0; t <= tiles; ++t)
        {
            const int x0 = std::min (t * tile, N), x1 = std::min (x0 + tile, N);
            bool changed = false;
            for (int y = y0; y < y1 && x0 < x1 && ! changed; ++y)
                changed = std::memcmp (now.getPixelPointer (x0, y), before.getPixelPointer (x0, y), (size_t) (x1 - x0) * 3) != 0;

            if (changed)
            {
                copyRows (x0, x1, y0, y1);
                if (runStart < 0)
                    runStart = x0;
            }
            else if (runStart >= 0)
            {
                const juce::Rectangle<float> run ((float) runStart * toScreen, (float) y0 * toScreen,
                                                  (float) (x0 - runStart) * toScreen, (float) (y1 - y0) * toScreen);
                changes.add (run.getSmallestIntegerContainer().expanded (1).getIntersection (disc));
                runStart = -1;
            }
        }
    }

    // Every rectangle is a request to the window system and, on Linux, an event back when it
    // is shown: where the changes fill most of their bounds (a lit disc), one rectangle does.
    long long changedArea = 0;
    for (const auto& r : changes)
        changedArea += (long long) r.getWidth() * r.getHeight();
    const auto bounds = changes.getBounds();
    if (changes.getNumRectangles() > 1 && 2 * changedArea >= (long long) bounds.getWidth() * bounds.getHeight())
    {
        changes.clear();
        changes.add (bounds);
    }
    return changes;
}

} // namespace sorvanta
