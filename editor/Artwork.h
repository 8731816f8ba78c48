#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sorvanta
{
// The pictures and the typeface compiled into the plug-in.
//
// Pictures go through the framework's image cache, keyed by the address of the embedded
// bytes: every editor, Look and screen that asks for the same picture shares one decoded
// image, so opening a second window decodes nothing again. A picture that fails to decode
// comes back as a null image, which the drawing code skips.
namespace artwork
{
    enum class Picture
    {
        logoImage,
        panelTexture,
        screenBezel,
        powerOffIcon,
        powerOnIcon,
        modelVoiceStrip,
        knobBody,
        knobRing,
        roundButtonOff,
        roundButtonOn,
        pillButtonOff,
        pillButtonOn,
        largePillButtonOff,
        largePillButtonOn,
        pluginIcon220,
        pluginIcon1024
    };

    juce::Image load (Picture picture);

    // The embedded bytes of a picture, as the image cache sees them.
    const void* pictureData (Picture picture) noexcept;
    size_t pictureSize (Picture picture) noexcept;

    // A new typeface made from the embedded "Spartan Medium" bytes.
    juce::Typeface::Ptr createTypeface();
    size_t typefaceSize() noexcept;
}

} // namespace sorvanta
