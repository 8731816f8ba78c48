#pragma once

// The scripted whole-driver sessions: their cases, the fingerprints recorded from the original
// sample-by-sample driver and engine, and the one script of timed events that every session
// plays. The processor's golden test and the framework-free driver's play the same script, each
// through its own host.

#include <cstdint>

namespace sorvanta::testing
{
struct GoldenSession
{
    double rate;
    int model;
    int hostBlock;
    std::uint64_t expected;
};

inline constexpr GoldenSession goldenSessions[] = {
    { 48000.0, 0, 1, 0xf378593dbebecaacULL },     { 48000.0, 1, 7, 0xcf90fef5edc9740cULL },    { 48000.0, 2, 37, 0x8c99901ceceb24aULL },
    { 48000.0, 3, 4096, 0xe5934ec04e8db681ULL },  { 48000.0, 3, 1, 0x531c5ce321a29cfULL },    { 48000.0, 0, 512, 0x3088c0699dc1b09ULL },
    { 44100.0, 1, 37, 0x65d065c35689f3acULL },    { 44100.0, 3, 7, 0x5a85f1b005114e4eULL },    { 96000.0, 2, 4096, 0xe72ba935faa8f3ddULL },
    { 96000.0, 3, 333, 0x63f3fcfa4d1256b8ULL },   { 22050.0, 0, 37, 0x3c21acaa9555b07fULL },   { 22050.0, 3, 4096, 0xb39b7a8b670cc50ULL },
};

// Every session starts on its own model with Vintage off, Depth 0.8 and Speed 0.6, prepared for
// blocks of 512, and lasts 1.1 s; then these events, each in the host block holding its time.
enum class SessionStep
{
    model,         // Model to the value
    otherModel,    // Model to the one after the session's own
    ownModel,      // Model back to the session's own
    vintage,       // Vintage to the value
    bypass,        // the host's bypass on (1) or off (0)
    on,            // On to the value
    depth,         // Depth to the value
    speed,         // Speed to the value
    syncAndPlay,   // Sync on and the transport playing
    transportJump, // the transport's position moves on by the value, in quarter notes
    poisonEngine,  // NaN into every delay line of the engine
    sync,          // Sync to the value
};

struct SessionEvent
{
    double seconds;
    SessionStep step;
    double value;
};

inline constexpr SessionEvent goldenSessionScript[] = {
    { 0.10, SessionStep::otherModel, 0.0 },
    { 0.105, SessionStep::ownModel, 0.0 }, // back during the fade
    { 0.15, SessionStep::otherModel, 0.0 },
    { 0.17, SessionStep::model, 3.0 }, // during the hold
    { 0.25, SessionStep::model, 0.0 }, // a voice change only on some models
    { 0.26, SessionStep::ownModel, 0.0 },
    { 0.28, SessionStep::vintage, 1.0 },
    { 0.35, SessionStep::bypass, 1.0 },
    { 0.40, SessionStep::bypass, 0.0 },
    { 0.45, SessionStep::on, 0.0 },
    { 0.47, SessionStep::on, 1.0 },
    { 0.50, SessionStep::depth, 0.1 },
    { 0.52, SessionStep::speed, 0.95 },
    { 0.55, SessionStep::syncAndPlay, 1.0 },
    { 0.75, SessionStep::transportJump, 3.3 },
    { 0.85, SessionStep::poisonEngine, 0.0 },
    { 0.95, SessionStep::sync, 0.0 },
};

inline constexpr double goldenSessionSeconds = 1.1;
inline constexpr double goldenSessionTempo = 100.0;

// The model the session's otherModel events choose.
constexpr int otherModelOf (const GoldenSession& session) { return (session.model + 1) % 4; }

// Calls apply (event) for each event whose time falls in the block [start, start + n).
template <typename Apply>
void playSessionEvents (const GoldenSession& session, int start, int n, Apply&& apply)
{
    for (const auto& event : goldenSessionScript)
    {
        const int at = (int) (event.seconds * session.rate);
        if (start <= at && at < start + n)
            apply (event);
    }
}

} // namespace sorvanta::testing
