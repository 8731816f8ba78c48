/*
 * Cuts a picture of w x h and a button of W x H into matching source and destination rectangles,
 * then draws each pair scaled.
 */
#include "editor/ThreeSlice.h"

namespace sorvanta
{
ThreeSlice threeSlice (int w, int h, int W, int H) noexcept
{
    ThreeSlice result;
    result.slices[0] = { { 0, 0, h, h }, { 0, 0, H, H } };
    result.slices[1] = { { w - h, 0, h, h }, { W - H, 0, H, H } };
    // The source keeps at least one column even when the caps use up the picture. A 65 x 32
    // picture on a 120 x 40 button stretches column 32 over x 40 to 80.
    result.slices[2] = { { h, 0, std::max (1, w - 2 * h), h }, { H, 0, W - 2 * H, H } };
    return result;
}

void drawThreeSlice (juce::Graphics& g, const juce::Image& picture, int width, int height)
{
    if (! picture.isValid())
        return;

    for (const auto& slice : threeSlice (picture.getWidth(), picture.getHeight(), width, height).slices)
        g.drawImage (picture,
                     slice.destination.getX(), slice.destination.getY(),
                     slice.destination.getWidth(), slice.destination.getHeight(),
                     slice.source.getX(), slice.source.getY(),
                     slice.source.getWidth(), slice.source.getHeight());
}

} // namespace sorvanta
