#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sorvanta
{
// A wide button's background drawn from a pill picture in three slices: the picture's
// left and right square caps keep their shape at the button's height, and the one column
// between them is stretched over the middle, so the pill never looks squashed.
struct ThreeSlice
{
    struct Slice
    {
        juce::Rectangle<int> source, destination;
    };

    // Left cap, right cap, middle: the order they are drawn in.
    std::array<Slice, 3> slices;
};

// Picture of pictureWidth x pictureHeight over a button of width x height. Only meaningful
// for a button more than twice as wide as high (narrower ones get no background).
ThreeSlice threeSlice (int pictureWidth, int pictureHeight, int width, int height) noexcept;

// Draws the three slices of a picture; draws nothing for a null picture.
void drawThreeSlice (juce::Graphics& g, const juce::Image& picture, int width, int height);

} // namespace sorvanta
