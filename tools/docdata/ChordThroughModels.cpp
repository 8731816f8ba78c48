// One sustained chord, the same in both inputs, through the processor for each model at the
// default depth and speed: what the chorus does to each partial over time, and to the stereo
// field.

#include "DocSignals.h"
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sorvanta::docdata
{
namespace
{
    constexpr int settle = 24000;       // 0.5 s for the circuits to fill before anything is read
    constexpr int analysed = 144000;    // 3 s, a little over two LFO cycles at 0.70 Hz
    constexpr int fftSize = 8192;       // 5.9 Hz bins: the partials of the chord stand apart
    constexpr int hop = 1200;           // 25 ms between spectrogram columns
    constexpr int correlationWindow = 2400; // 50 ms, as a correlation meter reads
    constexpr int goniometerPoints = 1200;
    constexpr double floorDb = -90.0;

    void fft (std::vector<std::complex<double>>& x)
    {
        const size_t n = x.size();
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (x[i], x[j]);
        }
        for (size_t length = 2; length <= n; length <<= 1)
        {
            const double angle = -2.0 * juce::MathConstants<double>::pi / (double) length;
            for (size_t start = 0; start < n; start += length)
                for (size_t k = 0; k < length / 2; ++k)
                {
                    const auto w = std::polar (1.0, angle * (double) k);
                    const auto u = x[start + k];
                    const auto v = x[start + k + length / 2] * w;
                    x[start + k] = u + v;
                    x[start + k + length / 2] = u - v;
                }
        }
    }

    // The chord's partials, with those closer together than the analysis can tell apart (a
    // fifth's third and second harmonics lie 0.4 Hz apart) merged into one group. Each group
    // reads the FFT bins within 15 Hz of it, which also holds the wet sound's pitch swing.
    struct PartialGroup
    {
        double hz;
        int firstBin, lastBin;
    };

    std::vector<PartialGroup> partialGroups()
    {
        std::vector<double> partials;
        for (double note : chordNotesHz)
            for (int h = 1; h <= chordHarmonics; ++h)
                partials.push_back (note * h);
        std::sort (partials.begin(), partials.end());

        std::vector<std::vector<double>> merged;
        for (double f : partials)
            if (! merged.empty() && f - merged.back().back() < 12.0)
                merged.back().push_back (f);
            else
                merged.push_back ({ f });

        std::vector<double> centres;
        for (const auto& group : merged)
            centres.push_back ((group.front() + group.back()) * 0.5);

        const double binHz = sampleRate / fftSize;
        std::vector<PartialGroup> groups;
        for (size_t g = 0; g < centres.size(); ++g)
        {
            double reach = 15.0;
            if (g > 0)
                reach = std::min (reach, 0.5 * (centres[g] - centres[g - 1]));
            if (g + 1 < centres.size())
                reach = std::min (reach, 0.5 * (centres[g + 1] - centres[g]));
            groups.push_back ({ centres[g], (int) std::ceil ((centres[g] - reach) / binHz),
                                (int) std::floor ((centres[g] + reach) / binHz) });
        }
        return groups;
    }

    // Level of each partial group in dB relative to a full-scale sine: its loudest FFT bin.
    std::vector<double> partialLevels (const std::vector<float>& signal, int start, const std::vector<PartialGroup>& groups)
    {
        std::vector<std::complex<double>> x ((size_t) fftSize);
        double windowSum = 0.0;
        for (int i = 0; i < fftSize; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / fftSize);
            windowSum += w;
            x[(size_t) i] = w * (double) signal[(size_t) (start + i)];
        }
        fft (x);

        std::vector<double> levels;
        for (const auto& group : groups)
        {
            double peak = 0.0;
            for (int k = group.firstBin; k <= group.lastBin; ++k)
                peak = std::max (peak, std::abs (x[(size_t) k]));
            levels.push_back (std::max (floorDb, 20.0 * std::log10 (std::max (2.0 * peak / windowSum, 1.0e-12))));
        }
        return levels;
    }
}

ChordTables chordThroughModels()
{
    ChordTables tables;
    tables.spectrogram.header = { "model", "time_s" };
    const auto groups = partialGroups();
    for (const auto& group : groups)
        tables.spectrogram.header.push_back ("hz_" + fixed (group.hz, 1));
    tables.goniometer.header = { "model", "left", "right" };
    tables.correlation.header = { "model", "time_s", "correlation" };

    const int total = settle + analysed + fftSize;
    const std::vector<float> chord = sustainedChord (total);

    for (int model = -1; model < numModels; ++model)
    {
        // Model -1 is the dry chord itself (rows named "input"), the reference for the others.
        std::vector<float> left = chord, right = chord;
        const std::string name = model < 0 ? "input" : modelLabels[model].toStdString();
        if (model >= 0)
        {
            auto processor = preparedProcessor ({ model, 0.5f, false });
            process (*processor, left, right);
        }

        for (int start = settle; start + fftSize <= total && start < settle + analysed; start += hop)
        {
            std::vector<std::string> row { name, fixed ((start - settle + fftSize / 2) / sampleRate, 4) };
            for (double level : partialLevels (left, start, groups))
                row.push_back (fixed (level, 2));
            tables.spectrogram.addRow (std::move (row));
        }

        if (model < 0)
            continue;

        const int spacing = analysed / goniometerPoints;
        for (int i = 0; i < goniometerPoints; ++i)
        {
            const size_t at = (size_t) (settle + i * spacing);
            tables.goniometer.addRow ({ name, fixed (left[at], 5), fixed (right[at], 5) });
        }

        for (int start = settle; start + correlationWindow <= settle + analysed; start += correlationWindow / 2)
            tables.correlation.addRow ({ name, fixed ((start - settle + correlationWindow / 2) / sampleRate, 4),
                                         fixed (correlation (left, right, start, correlationWindow), 4) });
    }
    return tables;
}

} // namespace sorvanta::docdata
