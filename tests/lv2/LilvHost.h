#pragma once

// A small LV2 host of our own on lilv, with no framework code: it gives a plug-in what the
// common Linux hosts give it (URID map and unmap, options with the block lengths and the atom
// buffer size, the bounded-block-length promise) and talks to it through its atom ports with
// patch messages, as those hosts do.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvanta::lv2host
{
class UridMap
{
public:
    UridMap();
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

// A patch property as the bundle's description declares it.
struct DeclaredParameter
{
    std::string uri;
    float defaultValue, minimum, maximum;
};

// An input control port as the bundle's description declares it.
struct DeclaredPort
{
    std::uint32_t index;
    std::string symbol, name;
    float defaultValue, minimum, maximum;
    bool integer, enumeration, toggled;
    std::vector<std::pair<float, std::string>> scalePoints; // value, label; in ascending value
};

// A preset the bundle offers for the plug-in.
struct DeclaredPreset
{
    std::string uri, label;
};

// patch:Set messages the plug-in sent on its notify port, property URI to value.
using PatchSets = std::multimap<std::string, float>;

class World
{
public:
    explicit World (const std::string& bundlePath);
    ~World();

    const LilvPlugin* plugin() const noexcept { return found; }
    UridMap& urids() noexcept { return map; }

    // The properties the plug-in lists as patch:writable, with their declared ranges.
    std::vector<DeclaredParameter> writableParameters() const;

    // The input control ports a host shows as the plug-in's controls (those without a
    // designation such as enabled or freeWheeling), in index order.
    std::vector<DeclaredPort> parameterPorts() const;

    // A state saved to a file by a host, read back as a host opening a project does.
    LilvState* loadState (const std::string& file);

    // The presets the bundle describes for the plug-in, as a host lists them (in no set order).
    std::vector<DeclaredPreset> presets() const;

    // A preset as a state, as a host loads it to apply it.
    LilvState* loadPreset (const std::string& uri);

    LilvWorld* world = nullptr;

private:
    const LilvPlugin* found = nullptr;
    UridMap map;
};

class Instance
{
public:
    Instance (World& world, double sampleRate, int maxBlockLength);
    ~Instance();

    bool isValid() const noexcept { return instance != nullptr; }

    // Messages for the next run, at its first frame.
    void sendPatchSet (const std::string& propertyUri, float value);
    void sendPatchGet (const std::string& propertyUri = {});
    // A position from `frame` on; messages go in the order of their frames.
    void sendPosition (double beat, float beatsPerMinute, bool rolling, int frame = 0);

    // Runs n samples of stereo audio (n may exceed the announced block length; the buffers
    // hold 16 times it) and returns the patch:Set messages of that run.
    PatchSets run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);

    // The parameters' control ports, connected as a host connects them and set to their
    // declared defaults; the plug-in reads them at its next run.
    void setControl (const std::string& symbol, float value);
    float control (const std::string& symbol) const;

    // Saved and restored through lilv, as hosts keep a project: the saved state holds the
    // control ports' values as well. A host restores those before or after the plug-in's own
    // state, or not at all (the state from a bundle that had no such ports).
    enum class Ports { notRestored, afterState, beforeState };
    LilvState* saveState();
    void restoreState (const LilvState* state, Ports ports = Ports::notRestored);

private:
    void startInputSequence();
    PatchSets readOutputSequence();

    World& world;
    const int maxBlock;
    std::vector<LV2_Options_Option> options;
    std::int32_t blockLengths[3];
    std::int32_t sequenceSize;
    float sampleRateOption;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
    LilvInstance* instance = nullptr;

    std::vector<std::uint64_t> inputAtoms, outputAtoms; // 64-bit aligned, as atoms need
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
    std::vector<float> audioIn[2], audioOut[2];
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::map<std::string, float> controls; // by symbol; the nodes stay where the plug-in sees them

    struct Ids
    {
        LV2_URID atomChunk, atomFloat, atomDouble, atomObject, atomUrid, patchSet, patchGet, patchProperty, patchValue,
            timePosition, timeBeat, timeBpm, timeSpeed;
    } ids;
};
} // namespace sorvanta::lv2host
