// The editor's layout and painting.
#include "editor/SorvantaEditor.h"

#include "editor/EditorLayout.h"
#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
// Runs at each new size and also calls paint() itself for the screen's snapshot, so whatever
// paint() reads (both gradients, bezelThickness, panelArea, the bounds of screenArea and
// powerButton) must be set before that point. Otherwise the snapshot would show the previous
// layout.
void SorvantaEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    processor.setEditorSize (W, H);

    const auto layout = computeEditorLayout (W, H, logoBounds);
    look.fontSize = layout.fontSize;

    const float w = (float) W, h = (float) H;
    // Both gradients are radial and hold absolute pixel positions, so they are rebuilt for each
    // size. At 900 x 350 this one is centred on (225, 21) and reaches its dark end at the distance
    // of (765, 346.5).
    backgroundGradient = juce::ColourGradient (juce::Colour (0xFF96CDFF), 0.25f * w, 0.06f * h,
                                               juce::Colour (0xFF123A70), 0.85f * w, 0.99f * h, true);
    panelGradient = juce::ColourGradient (juce::Colour (0xFFA5B4BC), 0.3f * w, 0.15f * h,
                                          juce::Colour (0xFF191A1A), 0.75f * w, 1.1f * h, true);

    powerButton.setBounds (layout.powerButton);
    bezelThickness = layout.bezelThickness;
    panelArea = layout.panelArea;
    for (size_t i = 0; i < modelButtons.size(); ++i)
        modelButtons[i].setBounds (layout.modelButtons[i]);
    screenArea.setBounds (layout.screenArea);
    depthSlider.setBounds (layout.depthKnob);
    speedSlider.setBounds (layout.speedKnob);
    screen.setBounds (screenArea.getBounds());
    vintageButton.setBounds (layout.vintageButton);

    // The value boxes take typed values (see setUpTyping).
    for (auto* slider : { &speedSlider, &depthSlider })
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, layout.valueBoxWidth, layout.valueBoxHeight);

    for (size_t i = 0; i < voiceButtons.size(); ++i)
        voiceButtons[i].setBounds (layout.voiceButtons[i]);
    voiceLabel.setBounds (layout.voiceCaption);
    mixLabel.setBounds (layout.mixCaption);
    mixSlider.setBounds (layout.mixSlider);
    mixSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, layout.mixValueBoxWidth, layout.mixSlider.getHeight());

    // Caption height follows the width: 11.7 at 900 wide, 23.4 at 1800.
    for (auto* caption : { &speedLabel, &depthLabel, &voiceLabel, &mixLabel })
        caption->setFont (juce::Font (juce::FontOptions (w * 0.013f, juce::Font::bold)));

    // The screen composes its frames over what the editor paints behind it: render that once
    // per layout, at twice the size so that it stays sharp on high-density displays.
    const auto area = screenArea.getBounds();
    // An empty area still gets a 1 x 1 image to draw into.
    screenSnapshot = juce::Image (juce::Image::RGB, std::max (1, 2 * area.getWidth()),
                                  std::max (1, 2 * area.getHeight()), true);
    {
        juce::Graphics g (screenSnapshot);
        // The scale has to come before the origin, so that the shift is doubled too: the area's
        // top left corner lands on pixel (0, 0), and a point 10 to its right on column 20.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setOrigin (-area.getX(), -area.getY());
        paint (g);
    }
    // This also drops the screen's cached layers, so they are rendered again even if their pixel
    // size is unchanged. It requests no painting, hence the repaint() after it.
    screen.setBackground (screenSnapshot);
    screen.repaint();

    versionLabel.setFont (juce::Font (juce::FontOptions (layout.versionFontSize)));
    versionLabel.setBounds (layout.versionLabel);
    presetMenu.setBounds (layout.presetMenu);
    previousPresetButton.setBounds (layout.previousPreset);
    nextPresetButton.setBounds (layout.nextPreset);
    focusRing.update();
}

// Serves the window and the snapshot alike. The screen is opaque and shows its stored copy, so a
// change to what is drawn behind it appears there only after the next resized().
void SorvantaEditor::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    g.setGradientFill (backgroundGradient);
    g.fillAll();

    // The panel: a bevelled frame around a tiled texture. Corner size and outline widths are
    // fixed pixels at every window size.
    const float t = (float) bezelThickness;
    // With a bezel of 9, the frame extends 27 pixels past panelArea on the left and right, 18
    // above and 9 below.
    const juce::Rectangle<float> outer ((float) panelArea.getX() - 3.0f * t, (float) panelArea.getY() - 2.0f * t,
                                        (float) panelArea.getWidth() + 6.0f * t, (float) panelArea.getHeight() + 3.0f * t);
    g.setGradientFill (panelGradient);
    g.fillRoundedRectangle (outer, 25.0f);

    // Moved by 3 and shrunk by 3, so its right and bottom edges coincide with those of the outer
    // shape.
    const juce::Rectangle<float> inner (outer.getX() + 3.0f, outer.getY() + 3.0f,
                                        outer.getWidth() - 3.0f, outer.getHeight() - 3.0f);
    if (panelTexture.isValid())
    {
        juce::FillType texture (panelTexture, juce::AffineTransform());
        // Half opacity lets the panel gradient show through the tiles.
        texture.setOpacity (0.5f);
        g.setFillType (texture);
        g.fillRoundedRectangle (inner, 25.0f);
    }
    g.setColour (juce::Colour (0xFF282929));
    g.drawRoundedRectangle (inner, 25.0f, 3.0f);
    g.setColour (juce::Colour (0xFF191A1A));
    g.drawRoundedRectangle (outer.getX() + 1.0f, outer.getY() + 1.0f, outer.getWidth(), outer.getHeight(), 25.0f, 2.0f);

    if (screenBezel.isValid())
        g.drawImage (screenBezel, bezelSquare (screenArea.getBounds()));

    // The first argument is the frame's left edge, the same value as outer.getX().
    if (logoImage.isValid() && ! logoBounds.isEmpty())
        g.drawImageTransformed (logoImage,
                                logoTransform (panelArea.getX() - 3 * bezelThickness, powerButton.getBounds(), logoBounds));
}

} // namespace sorvanta
