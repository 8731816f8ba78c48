#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvanta
{
// The window's look-and-feel: knobs, text buttons, image buttons, labels and popup menus
// drawn with our pictures, colours and typeface. It also becomes the framework's default
// look-and-feel as soon as it exists, so that anything the framework draws on its own
// (menus, alert windows, tooltips) matches the window.
//
// Component properties it reads: "wideButton" (text buttons more than twice as wide as high
// get a pill background), "largeImage" (such a button uses the filled pill pictures),
// "roundButton" (a text button on the power switch's round face) and "menuArrow" (a text button
// that opens a menu ends in a small arrow).
class Look final : public juce::LookAndFeel_V4
{
public:
    Look();
    ~Look() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    juce::Font getLabelFont (juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    // Mouse over or dragging it, and enabled: the state in which controls light up.
    static bool isActive (const juce::Component& component);

private:
    friend struct LookProbe;

    juce::Image knobBody;
    juce::Image knobRing;
    juce::Image pillButtonOff;
    juce::Image pillButtonOn;
    juce::Image roundButtonOff;
    juce::Image roundButtonOn;
    juce::Image largePillButtonOff;
    juce::Image largePillButtonOn;

public:
    // Height of every label's font; the editor sets it from its width at each layout.
    float fontSize = 16.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Look)
};

} // namespace sorvanta
