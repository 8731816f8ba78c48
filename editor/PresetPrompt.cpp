/*
 * Builds a modal-looking panel as an ordinary child component and turns a click, Return or Escape
 * into one callback. Each of these routes ends in press(), which hands over the button index and
 * the field's text, then drops the callback so that later input does nothing. Joining a parent
 * sets the bounds to cover it, and a change of size leads to resized(). Layout and painting both
 * take their rectangle from box() and scale by width over 900.
 */
#include "editor/PresetPrompt.h"

namespace sorvanta
{
PresetPrompt::PresetPrompt (const juce::String& titleText, const juce::String& messageText,
                            const juce::StringArray& buttonTexts, std::optional<juce::String> fieldText, Done done)
    : onDone (std::move (done))
{
    setTitle (titleText);
    setDescription (messageText);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    title.setText (titleText, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (0xFF96CDFF));
    title.setAccessible (false); // the prompt itself carries the title
    addAndMakeVisible (title);

    message.setText (messageText, juce::dontSendNotification);
    message.setJustificationType (juce::Justification::centred);
    message.setColour (juce::Label::textColourId, juce::Colour (0xFFFAFBFB));
    addAndMakeVisible (message);

    // An empty string still creates a field; only a missing optional leaves it out.
    if (fieldText)
    {
        field = std::make_unique<juce::TextEditor>();
        field->setText (*fieldText, false);
        field->setTitle ("Preset name");
        field->setSelectAllWhenFocused (true);
        field->onReturnKey = [this] { press (0); };
        // The editor consumes Return and Escape while it has focus, so keyPressed() would not see
        // them. The count is read when the key arrives, after the loop below has filled the
        // buttons.
        field->onEscapeKey = [this] { press (buttons.size() - 1); };
        addAndMakeVisible (*field);
    }

    for (int i = 0; i < buttonTexts.size(); ++i)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton> (buttonTexts[i]));
        button->getProperties().set ("wideButton", true);
        button->setWantsKeyboardFocus (true);
        button->onClick = [this, i] { press (i); };
        addAndMakeVisible (button);
    }
}

void PresetPrompt::press (int index)
{
    if (onDone == nullptr || ! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    // Once only: the answer may remove this prompt from the window.
    auto done = std::move (onDone);
    // A moved-from std::function is left unspecified, so only this assignment guarantees that the
    // check above stops a second press.
    onDone = nullptr;
    done (index, field != nullptr ? field->getText() : juce::String());
}

bool PresetPrompt::keyPressed (const juce::KeyPress& key)
{
    // The comparison includes modifiers, so Shift+Return falls through to the false below.
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
        press (0);
    else if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        press (buttons.size() - 1);
    else
        return false;
    return true;
}

juce::Rectangle<int> PresetPrompt::box() const
{
    const float unit = (float) getWidth() / 900.0f;
    const int w = juce::roundToInt (420.0f * unit);
    // At a width of 1350 the unit is 1.5, which gives 630 by 300 with a field and 630 by 240
    // without.
    const int h = juce::roundToInt ((field != nullptr ? 200.0f : 160.0f) * unit);
    return getLocalBounds().withSizeKeepingCentre (w, h);
}

void PresetPrompt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.45f));
    const auto area = box().toFloat();
    const float corner = 10.0f * (float) getWidth() / 900.0f;
    g.setColour (findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (area, corner);
    g.setColour (findColour (juce::AlertWindow::outlineColourId).withAlpha (0.6f));
    // Half a pixel inwards keeps the one-pixel stroke inside the filled shape.
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void PresetPrompt::resized()
{
    const float unit = (float) getWidth() / 900.0f;
    const auto scaled = [unit] (float x) { return juce::roundToInt (x * unit); };

    auto area = box().reduced (scaled (20.0f), scaled (14.0f));
    title.setBounds (area.removeFromTop (scaled (26.0f)));
    message.setBounds (area.removeFromTop (scaled (44.0f)));
    if (field != nullptr)
        field->setBounds (area.removeFromTop (scaled (30.0f)).reduced (scaled (20.0f), 0));

    auto row = area.removeFromBottom (scaled (33.0f));
    const int buttonWidth = scaled (110.0f), spacing = scaled (16.0f);
    // Three buttons at unit 1 need 3 * 110 + 2 * 16 = 362 of the 380 pixels inside the margins.
    const int rowWidth = buttons.size() * buttonWidth + (buttons.size() - 1) * spacing;
    row = row.withSizeKeepingCentre (rowWidth, row.getHeight());
    for (auto* button : buttons)
    {
        button->setBounds (row.removeFromLeft (buttonWidth));
        row.removeFromLeft (spacing);
    }

    if (field != nullptr)
        field->setFont (juce::Font (juce::FontOptions (16.0f * unit)));
}

std::unique_ptr<juce::AccessibilityHandler> PresetPrompt::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

void PresetPrompt::parentHierarchyChanged()
{
    // The parent is null after removal, and the old bounds then stay.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

} // namespace sorvanta
