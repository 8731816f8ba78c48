#pragma once

// The voicings a musician can pick with VOICE, per model. The engine and the delay laws know
// more voices than the first choice reaches: J60 a shallow sweep beside its deep one, DIMD four
// combinations of sweep width, centre delay and stereo matrix. The first choice is each model's
// classic sound (the one every project saved before VOICE did anything plays); DIMD's others
// follow by how far the delay sweeps, so each choice moves the pitch a little more than the one
// before. A model with fewer voicings than choices gives the extra choices its last voicing.

#include "dsp/models/ModelCircuits.h" // numModels

#include <algorithm>
#include <array>

namespace sorvanta
{
inline constexpr int numVoiceChoices = 4;

// How many voices the engine and the delay laws know per model (the engine's voice index runs
// from 0 to one less).
inline constexpr std::array<int, numModels> engineVoiceCount { 3, 1, 1, 4 };

struct ModelVoicings
{
    int count = 1;                                 // distinct voicings the model has
    std::array<int, numVoiceChoices> engineVoice{}; // engine voice for each choice, index 0..3
};

inline constexpr std::array<ModelVoicings, numModels> voicingsForModel {{
    // J60: the deep sweep (1.7 to 5.3 ms at half depth), then the shallow one (3.3 to 3.7 ms);
    // engine voice 0 sounds exactly like voice 1.
    { 2, { 1, 2, 2, 2 } },
    // CEX and CLONE: one voicing.
    { 1, { 0, 0, 0, 0 } },
    { 1, { 0, 0, 0, 0 } },
    // DIMD, at half depth: the classic one (6.0 to 9.0 ms); the same sweep through the other
    // stereo matrix; a slightly wider sweep around a longer centre delay (8.5 to 11.7 ms); the
    // widest sweep (5.1 to 9.8 ms).
    { 4, { 3, 2, 0, 1 } },
}};

constexpr bool everyVoicingIsAnEngineVoice() noexcept
{
    for (int model = 0; model < numModels; ++model)
        for (int voice : voicingsForModel[(size_t) model].engineVoice)
            if (voice < 0 || voice >= engineVoiceCount[(size_t) model])
                return false;
    return true;
}
static_assert (everyVoicingIsAnEngineVoice(), "a voicing names a voice its model does not have");

inline int voicingCount (int model) noexcept
{
    return voicingsForModel[(size_t) std::clamp (model, 0, numModels - 1)].count;
}

// The engine voice for a model and a VOICE choice index (0 = "1"); out-of-range values clamp.
inline int engineVoiceFor (int model, int voiceChoice) noexcept
{
    const auto& voicings = voicingsForModel[(size_t) std::clamp (model, 0, numModels - 1)];
    return voicings.engineVoice[(size_t) std::clamp (voiceChoice, 0, numVoiceChoices - 1)];
}

// The VOICE choice a model actually plays for a choice index: the nearest voicing it has.
inline int effectiveVoiceChoice (int model, int voiceChoice) noexcept
{
    return std::clamp (voiceChoice, 0, voicingCount (model) - 1);
}

} // namespace sorvanta
