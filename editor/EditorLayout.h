#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sorvanta
{
// Where everything in the window goes for a given size. Every measure is proportional to
// the width, so the window looks the same from 450 to 1800 pixels wide; the rounding of
// each step is part of the design (the worked sizes in the tests pin it down).
struct EditorLayout
{
    double cell = 0.0;      // one eighth of the width, less a fifth
    double gap = 0.0;       // what is left between eight cells, in nine parts
    int top = 0;            // top of the panel row
    int margin = 0;         // height of the text buttons
    int powerSize = 0;

    float fontSize = 0.0f;        // every label of the window
    float versionFontSize = 0.0f;

    juce::Rectangle<int> powerButton;
    int bezelThickness = 0;
    juce::Rectangle<int> panelArea;
    std::array<juce::Rectangle<int>, 4> modelButtons;
    juce::Rectangle<int> screenArea;
    juce::Rectangle<int> depthKnob, speedKnob;
    juce::Rectangle<int> vintageButton;
    int valueBoxWidth = 0, valueBoxHeight = 0;

    // The strip below the panel, beside VINTAGE: the voice buttons under the depth knob, the
    // mix slider (its value box at its right end) under the speed knob, each after its caption.
    juce::Rectangle<int> voiceCaption;
    std::array<juce::Rectangle<int>, 4> voiceButtons;
    juce::Rectangle<int> mixCaption, mixSlider;
    int mixValueBoxWidth = 0;

    float logoScale = 0.0f; // see logoScale()
    juce::Rectangle<int> versionLabel;
    juce::Rectangle<int> presetMenu; // right of the version text, level with the power button
    juce::Rectangle<int> previousPreset, nextPreset; // square, right of the preset menu

    // Left edge of the panel's outer frame, where the logo starts.
    int frameLeft() const noexcept { return panelArea.getX() - 3 * bezelThickness; }
};

// logoBounds is the visible part of the logo picture (see visibleBounds).
EditorLayout computeEditorLayout (int width, int height, juce::Rectangle<int> logoBounds);

// The smallest rectangle holding every pixel whose alpha exceeds 40 (an RGB picture is
// opaque everywhere); the whole picture if none does, an empty rectangle for a null image.
juce::Rectangle<int> visibleBounds (const juce::Image& image);

// The square the bezel picture is stretched into: it surrounds the screen, whose disc
// covers its middle.
juce::Rectangle<float> bezelSquare (juce::Rectangle<int> screenArea);

// Scale of the logo picture: its visible part is 0.732 of the power button's height
// (0 when nothing of the logo is visible).
float logoScale (int powerButtonHeight, juce::Rectangle<int> logoBounds) noexcept;

// Places the logo picture: its visible part starts at the panel frame's left edge and is
// centred vertically on the power button.
juce::AffineTransform logoTransform (int frameLeft, juce::Rectangle<int> powerButton, juce::Rectangle<int> logoBounds);

} // namespace sorvanta
