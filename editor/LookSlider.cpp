// How the Look draws the rotary knobs and their value boxes.
#include "editor/Look.h"

namespace sorvanta
{
void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                             float startAngle, float endAngle, juce::Slider& slider)
{
    const float r = (float) std::min (width / 2, height / 2) - 0.22f * (float) width;
    const float angle = startAngle + position * (endAngle - startAngle);
    const float cx = 0.5f * (float) width + (float) x;
    const float cy = 0.5f * (float) height + (float) y;
    const bool active = isActive (slider);

    // The face is as wide as the slider and stands a tenth higher than it, which centres it
    // on the rotary area above the value box.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const int faceY = (int) (-0.1 * width);
    if (knobBody.isValid())
        g.drawImage (knobBody, 0, faceY, width, width, 0, 0, knobBody.getWidth(), knobBody.getHeight());

    juce::Path pointer;
    pointer.addRectangle (-2.0f, -r - 1.0f, 4.0f, 0.55f * r + 1.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy - 1.0f));
    g.setColour (juce::Colour (active ? 0xFF96CDFF : 0xFFD2D3D3));
    g.fillPath (pointer);

    // A new value-box colour makes the slider rebuild its box, so the text follows the hover.
    if (active)
    {
        if (knobRing.isValid())
            g.drawImage (knobRing, 0, faceY, width, width, 0, 0, knobRing.getWidth(), knobRing.getHeight());
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFF7DA9D2));
    }
    else
    {
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFF969798));
    }

    if (slider.getTextBoxPosition() != juce::Slider::NoTextBox)
    {
        const float bw = (float) slider.getTextBoxWidth();
        const float bh = (float) slider.getTextBoxHeight();
        const float xc = 0.5f * (float) slider.getWidth() + (float) x;
        const float corner = 0.05f * (float) height;
        g.setColour (juce::Colour (active ? 0x3394C2ED : 0x4C000000));
        g.drawRoundedRectangle (xc - 0.5f * bw, (float) height + 3.0f, bw, bh - 6.0f, corner, 2.0f);
        g.setColour (juce::Colour (0x66121213));
        g.fillRoundedRectangle (xc - 0.5f * bw - 1.0f, (float) height + 2.0f, bw - 1.0f, bh - 6.0f, corner);
    }
}

void Look::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                             float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const bool active = isActive (slider);
    const float h = (float) height;
    const float thumb = 0.62f * h;
    const float left = (float) x + 0.5f * thumb, right = (float) (x + width) - 0.5f * thumb;
    const float cy = (float) y + 0.5f * h;

    // A recessed groove, lit from its start up to the value.
    const float groove = std::max (2.0f, 0.16f * h);
    const juce::Rectangle<float> track (left, cy - 0.5f * groove, std::max (0.0f, right - left), groove);
    g.setColour (juce::Colour (0x66121213));
    g.fillRoundedRectangle (track.expanded (1.0f), 0.5f * groove + 1.0f);
    g.setColour (juce::Colour (active ? 0xFF96CDFF : 0xFF7DA9D2));
    g.fillRoundedRectangle (track.withRight (juce::jlimit (left, right, sliderPos)), 0.5f * groove);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Rectangle<float> face (juce::jlimit (left, right, sliderPos) - 0.5f * thumb, cy - 0.5f * thumb, thumb, thumb);
    if (roundButtonOff.isValid())
        g.drawImage (active ? roundButtonOn : roundButtonOff, face, juce::RectanglePlacement::stretchToFit);

    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (active ? 0xFF7DA9D2 : 0xFF969798));
    if (slider.getTextBoxPosition() == juce::Slider::TextBoxRight)
    {
        // The value box's frame, as under the knobs.
        const float bw = (float) slider.getTextBoxWidth() - 4.0f;
        const float bh = std::min ((float) slider.getTextBoxHeight(), 0.8f * h);
        const juce::Rectangle<float> box ((float) slider.getWidth() - bw - 2.0f, cy - 0.5f * bh, bw, bh);
        g.setColour (juce::Colour (active ? 0x3394C2ED : 0x4C000000));
        g.drawRoundedRectangle (box.translated (1.0f, 1.0f), 0.2f * bh, 2.0f);
        g.setColour (juce::Colour (0x66121213));
        g.fillRoundedRectangle (box, 0.2f * bh);
    }
}

} // namespace sorvanta
