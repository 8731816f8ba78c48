#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace sorvanta
{
// A question or notice shown over the whole window, inside it (a plug-in window cannot count on
// windows of its own): a title, a message, an optional text field and a row of buttons. It
// keeps the mouse and the keys to itself while it shows; Return presses the first button and
// Escape the last.
class PresetPrompt final : public juce::Component
{
public:
    using Done = std::function<void (int button, const juce::String& text)>;

    // `field` gives the text field its starting text; without it there is none.
    PresetPrompt (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
                  std::optional<juce::String> field, Done onDone);

    // As a click on button `index` (0 is the first): reports it and the field's text once.
    void press (int index);

    juce::String getMessage() const { return message.getText(); }
    juce::TextEditor* getField() noexcept { return field.get(); }
    juce::TextButton* getButton (int index) noexcept { return buttons[index]; }

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Rectangle<int> box() const;

    juce::Label title, message;
    std::unique_ptr<juce::TextEditor> field;
    juce::OwnedArray<juce::TextButton> buttons;
    Done onDone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPrompt)
};

} // namespace sorvanta
