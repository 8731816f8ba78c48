// How the Look draws text buttons and image buttons.
#include "editor/Look.h"

#include "editor/ThreeSlice.h"

namespace sorvanta
{
// Tries the round face first, then the pill; a button that qualifies for neither gets no
// background at all, only its text. The colour, highlight and press arguments are ignored, so the
// look depends on properties, size and toggle state.
void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const int W = button.getWidth(), H = button.getHeight();
    if ((bool) button.getProperties().getWithDefault ("roundButton", false))
    {
        // A small round face, the power switch's, lit when chosen.
        const auto& face = button.getToggleState() ? roundButtonOn : roundButtonOff;
        if (face.isValid())
            g.drawImage (face, 0, 0, W, H, 0, 0, face.getWidth(), face.getHeight());
        return;
    }
    // The limit is strict: at 40 high, a width of 80 draws nothing and 81 gets the pill.
    if (! (bool) button.getProperties().getWithDefault ("wideButton", false) || W <= 2 * H)
        return;

    // Only the toggle state picks the picture: hover and press are shown by the text colour.
    const bool on = button.getToggleState();
    const bool large = (bool) button.getProperties().getWithDefault ("largeImage", false);
    const auto& picture = large ? (on ? largePillButtonOn : largePillButtonOff)
                                : (on ? pillButtonOn : pillButtonOff);
    drawThreeSlice (g, picture, W, H);
}

void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int W = button.getWidth(), H = button.getHeight();
    g.setFont (juce::Font (juce::FontOptions (0.36f * (float) H)));

    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    const float factor = button.isEnabled() ? 1.0f : 0.5f;
    // This colour stays set for both the arrow and the text below, so a disabled button fades them
    // together: an alpha of 255 becomes 128.
    g.setColour (colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) colour.getAlpha() * factor))));

    // Buttons under 6 pixels high have no room for an indent: they show no text.
    const int v = juce::roundToInt (0.1f * (float) H);
    // Leaving here also protects the indents below, which divide by v.
    if (v <= 0)
        return;
    const int corner = std::min (W, H) / 2;
    // Corner and v both grow with the height, so the indent stays near 5 pixels: a 120 x 40 button
    // has corner 20 and v 4, giving 5, or 2 on a side joined to a neighbour.
    const int left = corner / (button.isConnectedOnLeft() ? 2 * v : v);
    int right = corner / (button.isConnectedOnRight() ? 2 * v : v);

    // A button that opens a menu ends in a small downward arrow, clear of the text.
    if ((bool) button.getProperties().getWithDefault ("menuArrow", false))
    {
        const float side = 0.22f * (float) H;
        const float centreX = (float) (W - corner) - 0.2f * (float) H;
        const float centreY = 0.5f * (float) H + 1.0f;
        juce::Path arrow;
        arrow.addTriangle (centreX - 0.5f * side, centreY - 0.3f * side, centreX + 0.5f * side, centreY - 0.3f * side,
                           centreX, centreY + 0.5f * side);
        g.fillPath (arrow);
        // Replaces the right indent, joined or not, so the text stops half an arrow's width before
        // the arrow. At 120 x 40 the centre is 92 and the side 8.8, which makes right 37.
        right = W - juce::roundToInt (centreX - side);
    }
    const int width = W - left - right;

    // One pixel lower than centred: the typeface's capitals sit high in their line.
    if (width > 0)
        g.drawFittedText (button.getButtonText(), left, v + 1, width, H - 2 * v,
                          juce::Justification::centred, 2, 0.5f);
}

// Paints in layers: face, icon, then the hover veil over both. The face is chosen by shape alone;
// the text buttons' properties are not read here.
void Look::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                            const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const int W = button.getWidth(), H = button.getHeight();
    const bool on = button.getToggleState();
    const auto& background = W == H ? (on ? roundButtonOn : roundButtonOff)
                                    : (on ? pillButtonOn : pillButtonOff);
    if (background.isValid())
        g.drawImage (background, 0, 0, W, H, 0, 0, background.getWidth(), background.getHeight());

    // Dims only the icon's own colours; the face and the overlay tint keep their strength.
    if (! button.isEnabled())
        imageOpacity *= 0.3f;

    if (image != nullptr && image->isValid())
    {
        // The icon sits in the middle 40 % of the button, inside the face's rim.
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit (image->getBounds().toFloat(),
                                                 juce::Rectangle<int> (imageX, imageY, imageW, imageH).toFloat());
        // Scales the fitted placement by 0.4 and shifts it by 0.3 of the button: at 100 wide, x =
        // 0 lands on 30 and x = 100 on 70. It is centred only when the image rectangle is centred
        // in the button.
        const juce::AffineTransform placed (fit.mat00 * 0.4f, fit.mat01 * 0.4f, fit.mat02 * 0.4f + (float) (0.3 * W),
                                            fit.mat10 * 0.4f, fit.mat11 * 0.4f, fit.mat12 * 0.4f + (float) (0.3 * H));

        // An opaque overlay would hide the icon's own colours, so that pass is skipped; a
        // half-transparent one gets both passes.
        if (! overlayColour.isOpaque())
        {
            g.setOpacity (imageOpacity);
            g.drawImageTransformed (*image, placed, false);
        }
        if (! overlayColour.isTransparent())
        {
            // Here the image serves as a mask: its alpha channel is filled with the overlay
            // colour.
            g.setColour (overlayColour);
            g.drawImageTransformed (*image, placed, true);
        }
    }

    if (isActive (button))
    {
        g.setColour (juce::Colour (0x33E6E6E6));
        const float w = (float) W, h = (float) H;
        juce::Rectangle<float> veil;
        if (W == H)
            veil = { 0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h };
        else if (W < 2 * H + 3)
            veil = { 0.05f * w, 0.15f * h, 0.9f * w, 0.7f * h };
        else
            veil = { 0.03f * w, 0.15f * h, 0.94f * w, 0.7f * h };
        // The radius exceeds half the veil's height in each case and is limited to that half, so a
        // square button gets a circle and the others get round ends.
        g.fillRoundedRectangle (veil, 0.5f * h);
    }
}

} // namespace sorvanta
