/*
 * Turns a window size into pixel rectangles for the controls, and works out where the logo and
 * bezel pictures go. The layout is a single pass in dependency order: cell and gap first, then the
 * panel, then the screen, knobs, lower strip and header that are placed from it. Some steps
 * truncate and others round to nearest, so exchanging the two moves things by a pixel. The version
 * text and the logo transform share one scale, which keeps the text clear of the drawn logo.
 */
#include "editor/EditorLayout.h"

#include <cmath>

namespace sorvanta
{
namespace
{
    // Truncation towards zero, as the layout's arithmetic states it.
    int trunc (double x) noexcept { return (int) x; }
}

EditorLayout computeEditorLayout (int W, int H, juce::Rectangle<int> logoBounds)
{
    EditorLayout l;
    // W / 8 is an integer division: at W = 900 it gives 112, so the cell is 89.6 and the gap (900
    // - 716.8) / 9, about 20.36.
    l.cell = (double) (W / 8) * 0.8;
    l.gap = ((double) W - 8.0 * l.cell) / 9.0;
    l.top = trunc (0.233 * H);
    l.margin = trunc (0.037 * W);
    l.powerSize = trunc (0.37 * l.cell);

    l.fontSize = (float) W * 0.013f;
    l.versionFontSize = (float) W * 0.012f;

    l.powerButton = { trunc (0.92 * W), trunc (0.08 * l.top), l.powerSize, l.powerSize };

    const int a = trunc (2.6 * l.gap);
    const int c = trunc (l.cell);
    l.bezelThickness = trunc (0.174 * a);
    // Truncation goes towards zero, so at W = 900 the middle term is trunc (-1.792) = -1 and the
    // panel starts at top + 1 - 20. Rounding down would give -2 and move it by a pixel.
    const int panelY = l.top - trunc (-0.02 * l.cell) - juce::roundToInt (20.0 * W / 900.0);
    // Width and height are the far edge minus the near one. At W = 900 the right edge is 757 + 89
    // = 846 and the left 52, so the width is 794.
    l.panelArea = { a,
                    panelY,
                    trunc (W - 2.6 * l.gap - l.cell) + c - a,
                    trunc ((c + l.top) + 2.0 * l.gap) + c - panelY };

    // The model buttons: a row centred on the window that straddles the panel's top edge.
    const float d = (float) (2 * l.margin);
    const float bw = 1.3f * d;
    const float s = 0.25f * d;
    const float step = s + bw;
    // Half the width of four buttons and three spaces, taken back from the centre. At W = 900, bw
    // is 85.8 and s is 16.5, so the row starts at 253.65. The loop rounds each position from the
    // unrounded sum (254, 356, 458, 561), so rounding errors do not add up.
    const float start = 0.5f * (float) W - (3.0f * s + 4.0f * bw) * 0.5f;
    const int buttonY = trunc (l.panelArea.getY() - 0.1 * l.cell);
    for (int i = 0; i < 4; ++i)
        l.modelButtons[(size_t) i] = { juce::roundToInt ((float) i * step + start), buttonY,
                                       juce::roundToInt (bw), l.margin };

    const int k = trunc (2.0 * l.cell);
    l.screenArea = { trunc (0.5 * W - l.cell), trunc (0.43 * l.cell + l.panelArea.getY()), k, k };

    // The knobs mirror each other about the centre.
    const int depthX = juce::roundToInt ((0.5 * W - 1.077 * l.cell + l.frameLeft() - k) * 0.5);
    const int knobY = trunc (0.6 * l.cell + l.panelArea.getY());
    l.depthKnob = { depthX, knobY, k, k };
    l.speedKnob = { W - depthX - k, knobY, k, k };

    const int below = l.panelArea.getBottom() + l.bezelThickness;
    l.vintageButton = { juce::roundToInt ((float) (W - juce::roundToInt (bw)) * 0.5f),
                        below + juce::roundToInt ((float) (H - below - l.margin) * 0.5f + (float) W / 900.0f),
                        juce::roundToInt (bw),
                        l.margin };

    l.valueBoxWidth = trunc (0.85 * l.cell);
    l.valueBoxHeight = trunc (0.4 * l.cell);

    // Round voice buttons as high as the text buttons, centred under the depth knob.
    const int stripY = l.vintageButton.getY();
    const int voiceSize = l.margin;
    const int voiceGap = trunc (0.3 * voiceSize);
    const int voiceGroup = 4 * voiceSize + 3 * voiceGap;
    // At W = 900 the group is 4 * 33 + 3 * 9 = 159 wide; with the knob's centre at 189 it starts
    // at 110. The caption is not counted in the centring and hangs off to the left.
    const int voiceX = l.depthKnob.getCentreX() - voiceGroup / 2;
    for (int i = 0; i < 4; ++i)
        l.voiceButtons[(size_t) i] = { voiceX + i * (voiceSize + voiceGap), stripY, voiceSize, voiceSize };
    const int voiceCaptionWidth = trunc (0.05 * W);
    l.voiceCaption = { voiceX - voiceGap - voiceCaptionWidth, stripY, voiceCaptionWidth, voiceSize };

    // The mix slider and its value box, centred with their caption under the speed knob.
    const int mixCaptionWidth = trunc (0.035 * W);
    const int mixTrack = trunc (1.2 * l.cell);
    l.mixValueBoxWidth = trunc (0.6 * l.cell);
    // Unlike the voice group, this width includes the caption: 31 + 9 + 107 + 53 = 200 at W = 900.
    const int mixGroup = mixCaptionWidth + voiceGap + mixTrack + l.mixValueBoxWidth;
    const int mixX = l.speedKnob.getCentreX() - mixGroup / 2;
    l.mixCaption = { mixX, stripY, mixCaptionWidth, l.margin };
    l.mixSlider = { mixX + mixCaptionWidth + voiceGap, stripY, mixTrack + l.mixValueBoxWidth, l.margin };

    // Without a visible logo the version text stands where a zero-wide logo would end.
    l.logoScale = logoScale (l.powerButton.getHeight(), logoBounds);
    l.versionLabel = { l.frameLeft() + juce::roundToInt ((float) logoBounds.getWidth() * l.logoScale)
                           + juce::roundToInt ((float) W * 0.0035555558f),
                       l.powerButton.getY() + juce::roundToInt ((float) W * 0.0052222223f),
                       juce::roundToInt ((float) W * 0.12f),
                       l.powerButton.getHeight() };

    l.presetMenu = { l.versionLabel.getRight() + juce::roundToInt ((float) W * 0.01f),
                     l.powerButton.getY(),
                     juce::roundToInt ((float) W * 0.2f),
                     l.powerButton.getHeight() };
    const int stepGap = juce::roundToInt ((float) W * 0.004f);
    l.previousPreset = { l.presetMenu.getRight() + stepGap, l.presetMenu.getY(), l.presetMenu.getHeight(),
                         l.presetMenu.getHeight() };
    l.nextPreset = l.previousPreset.translated (l.previousPreset.getWidth() + stepGap, 0);
    return l;
}

juce::Rectangle<int> visibleBounds (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();
    // The edges start inside out, so the first visible pixel sets all four; right stays -1 if
    // there is none.
    int left = w, right = -1, topRow = h, bottomRow = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // getPixelColour reads RGB pictures as opaque and single-channel ones as alpha.
            if (pixels.getPixelColour (x, y).getAlpha() > 40)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                topRow = std::min (topRow, y);
                bottomRow = std::max (bottomRow, y);
            }
        }

    if (right < 0)
        return { 0, 0, w, h };
    // The edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return { left, topRow, right - left + 1, bottomRow - topRow + 1 };
}

juce::Rectangle<float> bezelSquare (juce::Rectangle<int> screenArea)
{
    const auto w = (float) screenArea.getWidth(), h = (float) screenArea.getHeight();
    const auto x = (float) screenArea.getX(), y = (float) screenArea.getY();
    // Only the width sets the side; the height just centres the square. A 179 pixel screen gives a
    // side of about 215.2.
    const float side = w * 1.046f / 0.87f;
    return { w * 0.5f + x - side * 0.5f, h * 0.5f + y - side * 0.5f, side, side };
}

float logoScale (int powerButtonHeight, juce::Rectangle<int> logoBounds) noexcept
{
    // An empty logo would otherwise divide by zero.
    if (logoBounds.getHeight() <= 0)
        return 0.0f;
    return (float) powerButtonHeight * 0.732f / (float) logoBounds.getHeight();
}

juce::AffineTransform logoTransform (int frameLeft, juce::Rectangle<int> powerButton, juce::Rectangle<int> logoBounds)
{
    const float q = logoScale (powerButton.getHeight(), logoBounds);
    const auto p = powerButton.toFloat();
    const float tx = (float) frameLeft - (float) logoBounds.getX() * q;
    const float ty = p.getHeight() * 0.5f + p.getY() - p.getHeight() * 0.732f * 0.5f - (float) logoBounds.getY() * q;
    // The scale applies first, so the offsets are in window pixels and the logo's own margins have
    // to be multiplied by q before they are subtracted.
    return juce::AffineTransform::scale (q).translated (tx, ty);
}

} // namespace sorvanta
