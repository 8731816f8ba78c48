#include "editor/Look.h"

#include "editor/Artwork.h"

namespace sorvanta
{
namespace
{
    struct ColourSetting
    {
        int id;
        juce::uint32 argb;
    };

    // Applied in this order; later rows win where identifiers repeat.
    const ColourSetting colourTable[] = {
        { juce::Label::textColourId, 0xFFD2D3D3 },
        { juce::PopupMenu::textColourId, 0xFFD2D3D3 },
        { juce::PopupMenu::backgroundColourId, 0xD91A1A1A },
        { juce::PopupMenu::headerTextColourId, 0xFF96CDFF },
        { juce::PopupMenu::highlightedTextColourId, 0xFFFAFBFB },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF7DA9D2 },
        { juce::ProgressBar::backgroundColourId, 0xFF96CDFF },
        { juce::ProgressBar::foregroundColourId, 0xFFFAFBFB },
        { juce::AlertWindow::textColourId, 0xFFFAFBFB },
        { juce::AlertWindow::backgroundColourId, 0xFF414242 },
        { juce::AlertWindow::outlineColourId, 0xFFFAFBFB },
        { juce::TextButton::buttonColourId, 0xFFFAFBFB },
        { juce::TextButton::buttonOnColourId, 0xFF55728E },
        { juce::TextButton::textColourOffId, 0xFFAAACB1 },
        { juce::TextButton::textColourOnId, 0xFF7DA9D2 },
        { juce::ComboBox::outlineColourId, 0xFFE6E7E7 },
        { juce::ScrollBar::thumbColourId, 0xFFFAFBFB },
        { juce::ScrollBar::backgroundColourId, 0xFF96CDFF },
        { juce::ScrollBar::trackColourId, 0xFF96CDFF },
        { juce::TextEditor::backgroundColourId, 0xFF323333 },
        { juce::TextEditor::highlightColourId, 0xFF96CDFF },
        { juce::TextEditor::focusedOutlineColourId, 0xFF37495A },
        { juce::TextEditor::outlineColourId, 0xFFD2D3D3 },
        { juce::TextEditor::textColourId, 0xFFFAFBFB },
        { juce::TextEditor::shadowColourId, 0xFF282929 },
        { juce::ListBox::outlineColourId, 0xFFFAFBFB },
        { juce::ListBox::backgroundColourId, 0xFF282929 },
        { juce::TableHeaderComponent::backgroundColourId, 0xFF282929 },
        { juce::TableHeaderComponent::textColourId, 0xFFFAFBFB },
        { juce::TableHeaderComponent::outlineColourId, 0xFF282929 },
        { juce::TableHeaderComponent::highlightColourId, 0xFF282929 },
        { juce::FileChooserDialogBox::titleTextColourId, 0xFFFAFBFB },
        { juce::TooltipWindow::backgroundColourId, 0xFF282929 },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, 0xFFFAFBFB },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, 0xFFFAFBFB },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, 0xFF282929 },
        { juce::FileBrowserComponent::filenameBoxTextColourId, 0xFFFAFBFB },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
    };
}

Look::Look()
{
    // Fonts without a name resolve to the default sans-serif typeface of the default
    // look-and-feel: install ours, then become that default.
    setDefaultSansSerifTypeface (artwork::createTypeface());
    juce::LookAndFeel::setDefaultLookAndFeel (this);

    for (const auto& setting : colourTable)
        setColour (setting.id, juce::Colour (setting.argb));

    using artwork::Picture;
    knobBody = artwork::load (Picture::knobBody);
    knobRing = artwork::load (Picture::knobRing);
    pillButtonOff = artwork::load (Picture::pillButtonOff);
    pillButtonOn = artwork::load (Picture::pillButtonOn);
    roundButtonOff = artwork::load (Picture::roundButtonOff);
    roundButtonOn = artwork::load (Picture::roundButtonOn);
    largePillButtonOff = artwork::load (Picture::largePillButtonOff);
    largePillButtonOn = artwork::load (Picture::largePillButtonOn);
}

// The framework holds its default look-and-feel by weak reference and falls back to its
// own once this one is gone, so there is nothing to hand back.
Look::~Look() = default;

bool Look::isActive (const juce::Component& component)
{
    return component.isMouseOverOrDragging (false) && component.isEnabled();
}

juce::Font Look::getLabelFont (juce::Label& label)
{
    // Every label of the window is plain at the window's text size, whatever its owner set.
    label.setFont (juce::Font (juce::FontOptions (fontSize)));
    return label.getFont();
}

juce::Label* Look::createSliderTextBox (juce::Slider& slider)
{
    // The version-2 box: a plain label, without the version-4 look's own outline colours.
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    label->setColour (juce::Label::textColourId,
                      juce::Colour (isActive (slider) ? 0xFF7DA9D2 : 0xFF969798));
    if (! juce::approximatelyEqual (label->getMinimumHorizontalScale(), 0.7f))
    {
        label->setMinimumHorizontalScale (0.7f);
        label->repaint();
    }
    return label;
}

} // namespace sorvanta
