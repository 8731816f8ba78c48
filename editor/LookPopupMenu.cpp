// How the Look draws popup menus: the preset menu, and any the host or the framework shows
// while it is the default look-and-feel.
#include "editor/Look.h"

namespace sorvanta
{
void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                              bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                              const juce::String& shortcutKeyText, const juce::Drawable*,
                              const juce::Colour* textColour)
{
    const float areaWidth = (float) area.getWidth();
    if (isSeparator)
    {
        g.setColour (juce::Colour (0x99E6E6E6));
        g.drawLine (0.0f, (float) area.getHeight(), areaWidth, (float) area.getHeight());
        return;
    }

    g.setColour (juce::Colour (0x4CE6E6E6));
    g.drawLine (0.4f * areaWidth, 0.0f, 0.6f * areaWidth, 0.0f);

    // The ticked item (the current choice) reads in the colour of a lit button.
    auto colour = textColour != nullptr ? *textColour
                  : isTicked            ? findColour (juce::TextButton::textColourOnId)
                                        : findColour (juce::PopupMenu::textColourId);
    juce::Rectangle<int> r (area.getX(), area.getY(), std::max (area.getWidth(), 0), std::max (area.getHeight(), 0));

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    const float height = juce::jlimit (0.1f, 10000.0f, 0.64f * (float) area.getHeight());
    if (! juce::approximatelyEqual (font.getHeight(), height))
        font.setHeight (height);
    font.setBold (false);
    g.setFont (font);

    if (hasSubMenu)
    {
        const float a = 0.6f * getPopupMenuFont().getHeight();
        r.setWidth (r.getWidth() - std::min (r.getWidth(), (int) a));
        const float right = (float) r.getRight();
        const float centre = (float) (r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle (right, centre - a * 0.5f, right, centre + a * 0.5f, right + 0.6f * a, centre);
        g.fillPath (arrow);
    }

    g.drawFittedText (text, r, juce::Justification::centred, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font.withHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() * 0.75f))
                         .withHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centred, true);
    }
}

void Look::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont().boldened());
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area, juce::Justification::centred, 1, 0.0f);
}

} // namespace sorvanta
