/*
 * Hands out the compiled-in pictures and typeface, either as raw bytes or as framework objects.
 * One switch pairs each picture with its address and byte count, and both the decoding call and
 * the raw accessors go through it, so they agree on what a picture is. The code keeps no state of
 * its own; decoded pictures are held by the framework's image cache.
 */
#include "editor/Artwork.h"

#include "SorvantaBinary.h"

namespace sorvanta::artwork
{
namespace
{
    struct Resource
    {
        const char* data;
        int size;
    };

    Resource resourceFor (Picture picture) noexcept
    {
        using namespace SorvantaBinary;
        switch (picture)
        {
            case Picture::logoImage:          return { logoImage_png, logoImage_pngSize };
            case Picture::panelTexture:       return { panelTexture_jpg, panelTexture_jpgSize };
            case Picture::screenBezel:        return { screenBezel_png, screenBezel_pngSize };
            case Picture::powerOffIcon:       return { powerOffIcon_png, powerOffIcon_pngSize };
            case Picture::powerOnIcon:        return { powerOnIcon_png, powerOnIcon_pngSize };
            case Picture::modelVoiceStrip:    return { modelVoiceStrip_png, modelVoiceStrip_pngSize };
            case Picture::knobBody:           return { knobBody_png, knobBody_pngSize };
            case Picture::knobRing:           return { knobRing_png, knobRing_pngSize };
            case Picture::roundButtonOff:     return { roundButtonOff_png, roundButtonOff_pngSize };
            case Picture::roundButtonOn:      return { roundButtonOn_png, roundButtonOn_pngSize };
            case Picture::pillButtonOff:      return { pillButtonOff_png, pillButtonOff_pngSize };
            case Picture::pillButtonOn:       return { pillButtonOn_png, pillButtonOn_pngSize };
            case Picture::largePillButtonOff: return { largePillButtonOff_png, largePillButtonOff_pngSize };
            case Picture::largePillButtonOn:  return { largePillButtonOn_png, largePillButtonOn_pngSize };
            case Picture::pluginIcon220:      return { pluginIcon220_png, pluginIcon220_pngSize };
            case Picture::pluginIcon1024:     return { pluginIcon1024_png, pluginIcon1024_pngSize };
        }
        // Reached only by a value that matches no enumerator, such as an integer cast to Picture.
        // The switch has no default, so a compiler that checks enum switches can report a new
        // picture without a case.
        return { nullptr, 0 };
    }
}

juce::Image load (Picture picture)
{
    const auto resource = resourceFor (picture);
    // The cache is keyed by address, so a null one is answered here with a null image.
    if (resource.data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

const void* pictureData (Picture picture) noexcept { return resourceFor (picture).data; }
size_t pictureSize (Picture picture) noexcept { return (size_t) resourceFor (picture).size; }

juce::Typeface::Ptr createTypeface()
{
    // No cache stands in between as it does for pictures, so a caller should keep the returned
    // pointer instead of calling this for every drawing.
    return juce::Typeface::createSystemTypefaceFor (SorvantaBinary::Spartan_Medium_otf,
                                                    (size_t) SorvantaBinary::Spartan_Medium_otfSize);
}

size_t typefaceSize() noexcept { return (size_t) SorvantaBinary::Spartan_Medium_otfSize; }

} // namespace sorvanta::artwork
