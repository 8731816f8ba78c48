#pragma once

#include "editor/MessageClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace sorvanta
{
class SorvantaProcessor;

// The round animated display in the middle of the window. It shows the selected model's
// voices as lights that brighten with the input level and move with the oscillator, and
// rests on a still picture when the input is silent or the effect is off.
//
// A frame is composed, at most 480 x 480 pixels, from three still layers (rendered only when
// the size, the model or the model fade changes) and a 96 x 96 light field scaled up over the
// disc. Each tick of its 33 ms clock (a MessageClock) composes the new frame itself and
// repaints only the tiles in which it differs from the frame the window shows, so a frame that
// changes nothing paints nothing; it stops repainting entirely while the display is idle, and
// composes nothing while the window is hidden. At rest, and while hidden, it only checks for
// signal, every 100 ms.
class SorvantaScreen final : public juce::Component
{
public:
    explicit SorvantaScreen (SorvantaProcessor& processorToShow);
    ~SorvantaScreen() override;

    void paint (juce::Graphics& g) override;

    // Assistive technology reads the display as a picture with the editor's title for it.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The editor's own painting behind the screen, at twice the screen's size; given after
    // every layout. Forces the still layers to be rendered again.
    void setBackground (const juce::Image& picture);

    static constexpr int tickMilliseconds = 33;      // the animation's pace
    static constexpr int restTickMilliseconds = 100; // the check for signal while at rest
    static constexpr int gridCells = 96;
    static constexpr int maxRenderSize = 480;
    static constexpr int valuesPerCell = 6; // red, green, blue multipliers; red, green, blue additions

private:
    friend struct ScreenProbe;

    // One tick of the display's clock.
    void timerCallback();

    // One timer tick of animation state; true when the frame must be repainted.
    bool advance();
    // Whether the window shows the display: visible, in a window, and that window not minimised.
    bool isOnScreen();
    juce::Rectangle<int> discArea() const;

    // Renders the still layers for this render size when the size, the model or the fade
    // changed since they were rendered; true when it did.
    bool updateStillLayers (int size);
    void renderStillLayers (int size, float fade);
    void composeFrame();
    // The parts of the screen in which output differs from shown (none when the new frame
    // changes nothing), in component coordinates; brings shown up to date there.
    const juce::RectangleList<int>& collectChanges();

    // The light field: per-model planes, and the per-frame grid built from them.
    void computePlanes();
    void shadeGrid();

    juce::Image voiceStrip;
    SorvantaProcessor& processor;
    std::array<float, gridCells * gridCells * valuesPerCell> shadingGrid {};
    std::array<int, maxRenderSize> gridIndex {};
    std::array<float, maxRenderSize> gridFraction {};
    std::array<std::array<float, maxRenderSize * 3>, 2> byteDither {};
    std::vector<float> planes;
    juce::Image background;
    juce::Image output;
    std::array<juce::Image, 3> layers;
    juce::Image shown;       // the frame the window was last asked to show, N x N
    bool frameReady = false; // output holds the frame of the current animation state
    bool shownStale = true;  // the window may show something shown does not hold
    juce::RectangleList<int> changes;
    float cachedFade = -1.0f;
    int cachedModel = -1;
    int planesModel = -1;
    int cachedSize = 0;
    int displayedModel = 0;
    bool wasActive = false;
    const juce::ComponentPeer* minimisedPeer = nullptr;
    juce::uint32 minimisedAskedAt = 0;
    bool minimised = false;
    static constexpr juce::uint32 minimisedAskMilliseconds = 500;
    float activity = 0.0f;
    float orbitPhase = 0.6f;
    float onAmount = 1.0f;
    float modelFade = 1.0f;
    float smoothedDepth = 0.5f;
    float pulsePhase = 0.0f;
    float smoothedLfoA = 0.0f, smoothedLfoB = 0.0f;

    std::atomic<float>* rawOn = nullptr;
    std::atomic<float>* rawModel = nullptr;
    std::atomic<float>* rawDepth = nullptr;

    // Last, so that it stops before anything its tick uses goes.
    MessageClock clock { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvantaScreen)
};

} // namespace sorvanta
