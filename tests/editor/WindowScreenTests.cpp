// The round display in a window on a real display: it keeps the animation's pace only while
// the window is shown and the display has something to show.
#include "OnScreen.h"
#include "support/ProcessorHarness.h"

using namespace sorvanta;
using sorvanta::testing::OnScreen;
using sorvanta::testing::pump;

TEST (WindowScreen, AnimatesOnlyWhileShownAndHearingSignal)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    auto& processor = window.open.processor;
    processor.prepareToPlay (48000.0, 512);
    ScreenProbe probe (window.probe().screen());
    const auto tickHearing = [&] (float peak)
    {
        auto block = sorvanta::testing::makeSines (512, 48000.0, 0, peak);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        probe.timerCallback();
    };

    tickHearing (0.0f);
    EXPECT_EQ (probe.tickInterval(), SorvantaScreen::restTickMilliseconds) << "silent and settled";
    tickHearing (0.9f);
    EXPECT_EQ (probe.tickInterval(), SorvantaScreen::tickMilliseconds) << "shown, with signal";

    // A host hiding the plug-in's window (switching tracks, say) while the audio plays on.
    window.hostWindow.setVisible (false);
    pump();
    tickHearing (0.9f);
    EXPECT_GT (probe.activity(), 0.0f);
    EXPECT_EQ (probe.tickInterval(), SorvantaScreen::restTickMilliseconds) << "hidden, it only checks for signal";

    window.hostWindow.setVisible (true);
    pump();
    tickHearing (0.9f);
    EXPECT_EQ (probe.tickInterval(), SorvantaScreen::tickMilliseconds) << "shown again, the animation's pace again";

    // Switched off, the display fades and comes to rest again.
    processor.parameters.getParameter (ParamID::on)->setValueNotifyingHost (0.0f);
    for (int i = 0; i < 300 && probe.tickInterval() != SorvantaScreen::restTickMilliseconds; ++i)
        tickHearing (0.9f);
    EXPECT_FLOAT_EQ (probe.activity(), 0.0f);
    EXPECT_EQ (probe.tickInterval(), SorvantaScreen::restTickMilliseconds);
}
