// Window costs on the message thread: one frame of the lit screen at its largest render size
// (light field shading on 96 x 96 cells plus composition at 480 x 480; it must stay well under
// the 33 ms tick, the budget is 2 ms), the light field's shading alone, its per-model planes
// (once per model change; budget 20 ms), re-rendering the still layers (each step of a model
// fade), and opening and closing the whole window, with the pictures already decoded (any
// later window) and without (the first one).
//
//   build/bench/editor/sorvanta_editor_bench

#include "support/EditorProbes.h"
#include "processor/SorvantaProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int renderSize = 480;

// A screen at the 480 x 480 render size over the editor's own background.
struct ScreenBench
{
    ScreenBench()
    {
        processor.setEditorSize (900, 350);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        background = sorvanta::EditorProbe (*editor).screenSnapshot().createCopy();
        editor.reset();

        screen = std::make_unique<sorvanta::SorvantaScreen> (processor);
        screen->setSize (renderSize, renderSize);
        screen->setBackground (background.rescaled (2 * renderSize, 2 * renderSize));
    }

    void paint()
    {
        juce::Graphics g (target);
        screen->paint (g);
    }

    sorvanta::SorvantaProcessor processor;
    juce::Image background;
    std::unique_ptr<sorvanta::SorvantaScreen> screen;
    juce::Image target { juce::Image::RGB, renderSize, renderSize, false };
};

void BM_ActiveScreenFrame (benchmark::State& state)
{
    ScreenBench bench;
    sorvanta::ScreenProbe probe (*bench.screen);
    bench.paint(); // still layers
    probe.setActivity ((float) state.range (0) / 100.0f);
    float phase = 0.0f;
    for (auto _ : state)
    {
        // A new state each frame, as the timer moves it, so that the paint composes anew.
        phase += 0.05f;
        probe.setPhases (0.6f + phase, 2.0f * phase);
        bench.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ActiveScreenFrame)->Arg (0)->Arg (60)->Arg (100)->Unit (benchmark::kMillisecond);

// The light field of one frame, for each model (the argument), with the orbit and pulses
// moving as they do on screen.
void BM_ShadeGrid (benchmark::State& state)
{
    sorvanta::SorvantaProcessor processor;
    processor.parameters.getParameter (sorvanta::ParamID::model)->setValueNotifyingHost ((float) state.range (0) / 3.0f);
    sorvanta::SorvantaScreen screen (processor);
    sorvanta::ScreenProbe probe (screen);
    probe.setActivity (0.8f);
    probe.shade(); // planes
    float phase = 0.0f;
    for (auto _ : state)
    {
        phase += 0.05f;
        probe.setPhases (0.6f + phase, 2.0f * phase);
        probe.shade();
        benchmark::DoNotOptimize (probe.shadingCell (48, 48));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ShadeGrid)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

// The per-model planes, as computed at the first frame after a model change.
void BM_ComputePlanes (benchmark::State& state)
{
    sorvanta::SorvantaProcessor processor;
    sorvanta::SorvantaScreen screen (processor);
    sorvanta::ScreenProbe probe (screen);
    for (auto _ : state)
    {
        probe.computePlanes ((int) state.range (0));
        benchmark::DoNotOptimize (probe.planes().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ComputePlanes)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

void BM_StillLayers (benchmark::State& state)
{
    ScreenBench bench;
    auto& screen = *bench.screen;
    for (auto _ : state)
    {
        screen.setBackground (bench.background); // forces a new render of the three layers
        bench.paint();
    }
}
BENCHMARK (BM_StillLayers)->Unit (benchmark::kMillisecond);

void BM_EditorOpenAndClose (benchmark::State& state)
{
    sorvanta::SorvantaProcessor processor;
    processor.setEditorSize (900, 350);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}
BENCHMARK (BM_EditorOpenAndClose)->Unit (benchmark::kMillisecond);

// The first window of a session: every picture is decoded from the embedded bytes.
void BM_EditorOpenDecodingPictures (benchmark::State& state)
{
    sorvanta::SorvantaProcessor processor;
    processor.setEditorSize (900, 350);
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}
BENCHMARK (BM_EditorOpenDecodingPictures)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
