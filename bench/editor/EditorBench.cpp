// Window costs on the message thread: one frame of the lit screen at its largest render size
// (it must stay well under the 33 ms tick; the budget is 4 ms), re-rendering the still layers
// (each step of a model fade), and opening and closing the whole window, with the pictures
// already decoded (any later window) and without (the first one).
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
    for (auto _ : state)
    {
        bench.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ActiveScreenFrame)->Arg (0)->Arg (60)->Unit (benchmark::kMillisecond);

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
