#pragma once

// The host's tempo and position as the tempo-synced LFO reads them, without the framework: the
// plug-in's glue fills it from the host's play head, tests from a script.

#include <optional>

namespace sorvanta {

struct TransportState
{
    std::optional<double> bpm;         // absent: 120
    std::optional<double> ppqPosition; // quarter notes at the start of the host block
    bool playing = false;
};

class TransportSource
{
public:
    virtual ~TransportSource() = default;
    // The state at the start of the current host block; called on the audio thread, at most
    // once per sub-block, only while Sync is on. Must not allocate, lock or wait.
    virtual TransportState read() noexcept = 0;
};

} // namespace sorvanta
