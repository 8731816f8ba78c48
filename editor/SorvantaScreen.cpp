#include "editor/SorvantaScreen.h"

#include "editor/Artwork.h"
#include "processor/SorvantaProcessor.h"

#include <cmath>

namespace sorvanta
{
namespace
{
    int modelIndex (const std::atomic<float>* raw) noexcept
    {
        return juce::jlimit (0, numModels - 1, (int) raw->load (std::memory_order_relaxed));
    }

    // Every step below uses this fixed time step, whatever the timer's real interval.
    constexpr float tickSeconds = 1.0f / 30.0f;
}

SorvantaScreen::SorvantaScreen (SorvantaProcessor& processorToShow)
    : voiceStrip (artwork::load (artwork::Picture::modelVoiceStrip)),
      processor (processorToShow)
{
    rawOn = processor.parameters.getRawParameterValue (ParamID::on);
    rawModel = processor.parameters.getRawParameterValue (ParamID::model);
    rawDepth = processor.parameters.getRawParameterValue (ParamID::depth);

    setInterceptsMouseClicks (false, false);
    setOpaque (true);
    processor.meteringEnabled.store (true);
    displayedModel = modelIndex (rawModel);
    clock.start (tickMilliseconds);
}

SorvantaScreen::~SorvantaScreen()
{
    clock.stop();
    processor.meteringEnabled.store (false);
}

void SorvantaScreen::setBackground (const juce::Image& picture)
{
    background = picture;
    cachedSize = 0;
    frameReady = false;
}

void SorvantaScreen::timerCallback()
{
    const bool changed = advance();

    // At rest (dark, settled, no model change under way) the tick only checks for signal, and
    // less often: the peak it reads is the largest since the last tick, so nothing is missed,
    // and the first tick that finds signal goes back to the animation's pace. A hidden or
    // minimised window shows nothing: its display keeps that slower pace whatever it hears, and
    // takes up the animation's again at the first tick after it is shown.
    const bool atRest = ! changed && juce::exactlyEqual (activity, 0.0f) && modelFade >= 1.0f
                        && (juce::exactlyEqual (onAmount, 0.0f) || juce::exactlyEqual (onAmount, 1.0f));
    const bool showing = ! atRest && isOnScreen();
    const int interval = showing ? tickMilliseconds : restTickMilliseconds;
    if (clock.getInterval() != interval)
        clock.start (interval);

    if (! changed || ! showing)
        return;

    // Nothing painted yet: the first paint renders the layers at the size it finds.
    if (cachedSize == 0)
    {
        repaint (discArea());
        return;
    }

    // The new frame, at the render size of the last paint; only what it changes is repainted.
    updateStillLayers (cachedSize);
    composeFrame();
    frameReady = true;
    const auto& areas = collectChanges();
    if (areas.isEmpty())
        return;

#if JUCE_LINUX || JUCE_BSD
    // Shown now, in this tick, rather than on a tick of the window's own refresh timer: starting
    // and stopping that timer wakes the framework's timer thread, and each of its ticks wakes the
    // timer thread and the message thread again, which costs more than painting the disc does.
    if (auto* peer = getPeer())
    {
        peer->willPerformPendingRepaintsNow();
        for (const auto& area : areas)
            repaint (area);
        peer->performAnyPendingRepaintsNow();
        return;
    }
#endif
    for (const auto& area : areas)
        repaint (area);
}

bool SorvantaScreen::isOnScreen()
{
    // As isShowing(), but the framework asks the window system whether the window is minimised
    // at every call, which on X is a round trip to the server (a wait, and a wake-up on both
    // sides) every tick: that is asked at most every half second, the rest every tick.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    const auto now = juce::Time::getMillisecondCounter();
    if (peer != minimisedPeer || now - minimisedAskedAt >= minimisedAskMilliseconds)
    {
        minimisedPeer = peer;
        minimisedAskedAt = now;
        minimised = peer->isMinimised();
    }
    return ! minimised;
}

juce::Rectangle<int> SorvantaScreen::discArea() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float u = 0.908f * w + 2.0f;
    return juce::Rectangle<float> (w * 0.5f - u * 0.5f, h * 0.5f - u * 0.5f, u, u).getSmallestIntegerContainer();
}

bool SorvantaScreen::advance()
{
    // Power: a smoothed switch, so turning the effect off fades the display.
    const float onTarget = rawOn->load (std::memory_order_relaxed) > 0.5f ? 1.0f : 0.0f;
    onAmount += (onTarget - onAmount) * 0.2f;
    if (std::abs (onTarget - onAmount) < 0.005f)
        onAmount = onTarget;

    // Level envelope: fast attack from -36 dBFS (dark) to -6 dBFS (full), slow release.
    const float peak = processor.takePeakLevel();
    const float dB = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    const float target = juce::jlimit (0.0f, 1.0f, (dB + 36.0f) / 30.0f) * onAmount;
    if (target > activity)
        activity += (target - activity) * 0.5f;
    else
        activity *= 0.95f;
    if (activity < 0.003f)
        activity = 0.0f;

    // Model change: fade the model's lights out, switch, fade them in again.
    const float fadeBefore = modelFade;
    const int model = modelIndex (rawModel);
    if (model != displayedModel)
    {
        modelFade -= 0.2f;
        if (modelFade <= 0.0f)
        {
            modelFade = 0.0f;
            displayedModel = model;
        }
    }
    else
    {
        modelFade = std::min (modelFade + 0.12f, 1.0f);
    }

    if (activity > 0.0f)
    {
        smoothedDepth += (rawDepth->load (std::memory_order_relaxed) - smoothedDepth) * 0.2f;
        smoothedLfoA += (processor.getDisplayLfoA() - smoothedLfoA) * 0.45f;
        smoothedLfoB += (processor.getDisplayLfoB() - smoothedLfoB) * 0.45f;
        const float rate = std::pow (std::max (processor.getDisplayRateHz(), 0.05f), 0.4f);
        pulsePhase = std::fmod (pulsePhase + rate * 2.63893771f * tickSeconds, 12.566371f);
        orbitPhase = std::fmod (orbitPhase + rate * 0.22f * 6.28318548f * tickSeconds, 376.991119f);
    }

    const bool repaintNeeded = activity > 0.0f || wasActive || ! juce::exactlyEqual (modelFade, fadeBefore);
    wasActive = activity > 0.0f;
    if (repaintNeeded)
        frameReady = false;
    return repaintNeeded;
}

std::unique_ptr<juce::AccessibilityHandler> SorvantaScreen::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::image);
}

void SorvantaScreen::paint (juce::Graphics& g)
{
    const float scale = juce::jlimit (1.0f, 2.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int size = juce::jlimit (1, maxRenderSize, juce::roundToInt ((float) getWidth() * scale));

    // The timer composes the frames it repaints; anything else (the first paint, a new size, a
    // state the timer has not composed) composes here, and the timer's next frame then
    // repaints the whole disc, not knowing what the window shows.
    if (updateStillLayers (size) || ! frameReady)
    {
        composeFrame();
        frameReady = true;
        shownStale = true;
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (! g.isClipEmpty() && output.isValid())
        g.drawImage (output, 0, 0, getWidth(), getHeight(), 0, 0, output.getWidth(), output.getHeight());
}

bool SorvantaScreen::updateStillLayers (int size)
{
    const float x = juce::jlimit (0.0f, 1.0f, modelFade);
    const float fade = (3.0f - 2.0f * x) * x * x;
    if (size == cachedSize && displayedModel == cachedModel && juce::exactlyEqual (fade, cachedFade))
        return false;

    renderStillLayers (size, fade);
    frameReady = false;
    return true;
}

} // namespace sorvanta
