/*
 * Loads one LV2 bundle through lilv, reads what its description declares, and runs its plug-in
 * block by block while trading patch and time messages as atoms. A World owns the lilv data and
 * the one URID map that its instances and loaded states share, so their numeric ids agree; it must
 * outlive the instances made from it. Messages queue up in an open input sequence until run()
 * hands them over with the audio and control values, starts a new sequence and returns the
 * plug-in's patch:Set replies. Ports are connected once, in the Instance constructor, to buffers
 * that must keep their addresses from then on. The declaration queries return plain copies, with
 * -1.0e9f where the description gives no number.
 */
#include "LilvHost.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace sorvanta::lv2host
{
UridMap::UridMap()
{
    // The C callbacks find their way back through this pointer, so the map must stay at one
    // address for as long as a plug-in or a state uses it.
    mapData.handle = this;
    mapData.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); };
    unmapData.handle = this;
    unmapData.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<UridMap*> (h)->unmap (urid); };
}

// Ids count up from 1, since LV2 reserves 0 for "no URID". The first URI gets 1 and a second one
// 2; asking for the first again finds its entry and returns 1, because emplace leaves an existing
// entry alone.
LV2_URID UridMap::map (const char* uri)
{
    const auto [it, added] = ids.emplace (uri, (LV2_URID) uris.size() + 1);
    // Each string sits in its own allocation, so the pointers that unmap() hands out stay valid
    // when the vector grows.
    if (added)
        uris.push_back (std::make_unique<std::string> (uri));
    return it->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    // The id is the index plus one, so 1 reads uris[0]. Zero and ids not handed out yet give
    // nullptr.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

//==============================================================================
World::World (const std::string& bundlePath) : world (lilv_world_new())
{
    // A bundle's URI names a folder and ends in a slash.
    const auto folder = std::filesystem::absolute (bundlePath).string();
    LilvNode* fileUri = lilv_new_file_uri (world, nullptr, folder.c_str());
    // The slash is added whatever the path ends in, so bundlePath should come without one.
    LilvNode* bundleUri = lilv_new_uri (world, (std::string (lilv_node_as_uri (fileUri)) + "/").c_str());
    lilv_world_load_bundle (world, bundleUri);

    // Only this bundle is loaded (no LV2_PATH search), so its plug-in is the only one.
    const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
    // Keeps the last plug-in of the list. An empty list leaves the pointer null, which the queries
    // below and the Instance constructor check for.
    LILV_FOREACH (plugins, i, plugins)
        found = lilv_plugins_get (plugins, i);

    lilv_node_free (bundleUri);
    lilv_node_free (fileUri);
}

World::~World()
{
    // This also frees the plug-in description that plugin() points to, so every Instance has to be
    // gone before.
    lilv_world_free (world);
}

std::vector<DeclaredParameter> World::writableParameters() const
{
    std::vector<DeclaredParameter> result;
    if (found == nullptr)
        return result;

    lilv_plugin_get_num_ports (found); // loads the plug-in's description files

    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNode* defaultKey = lilv_new_uri (world, LV2_CORE__default);
    LilvNode* minimumKey = lilv_new_uri (world, LV2_CORE__minimum);
    LilvNode* maximumKey = lilv_new_uri (world, LV2_CORE__maximum);

    // The null object is a wildcard: it matches each property that the plug-in's URI links to
    // through patch:writable.
    LilvNodes* properties = lilv_world_find_nodes (world, lilv_plugin_get_uri (found), writable, nullptr);
    LILV_FOREACH (nodes, i, properties)
    {
        const LilvNode* property = lilv_nodes_get (properties, i);
        auto number = [&] (const LilvNode* key)
        {
            LilvNode* value = lilv_world_get (world, property, key, nullptr);
            // A missing value becomes -1.0e9f, which keeps it apart from a declared 0.
            const float f = value != nullptr ? lilv_node_as_float (value) : -1.0e9f;
            lilv_node_free (value);
            return f;
        };
        // The URI is copied into a std::string here, so the result outlives the nodes freed below.
        result.push_back ({ lilv_node_as_uri (property), number (defaultKey), number (minimumKey), number (maximumKey) });
    }

    lilv_nodes_free (properties);
    for (LilvNode* n : { writable, defaultKey, minimumKey, maximumKey })
        lilv_node_free (n);
    return result;
}

// Walks the ports by index and keeps input control ports without a designation. The stored index
// is the port's own, not its place in the result: if ports 0 to 5 are skipped, the first entry has
// index 6.
std::vector<DeclaredPort> World::parameterPorts() const
{
    std::vector<DeclaredPort> result;
    if (found == nullptr)
        return result;

    LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* controlPort = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* designation = lilv_new_uri (world, LV2_CORE__designation);
    LilvNode* integer = lilv_new_uri (world, LV2_CORE__integer);
    LilvNode* enumeration = lilv_new_uri (world, LV2_CORE__enumeration);
    LilvNode* toggled = lilv_new_uri (world, LV2_CORE__toggled);

    for (std::uint32_t i = 0, n = lilv_plugin_get_num_ports (found); i < n; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (found, i);
        if (! lilv_port_is_a (found, port, input) || ! lilv_port_is_a (found, port, controlPort))
            continue;
        if (LilvNodes* designations = lilv_port_get_value (found, port, designation))
        {
            // The size has to be read before the collection is freed, and the freeing has to come
            // before the continue.
            const bool designated = lilv_nodes_size (designations) > 0;
            lilv_nodes_free (designations);
            if (designated)
                continue;
        }

        DeclaredPort d { i, lilv_node_as_string (lilv_port_get_symbol (found, port)), {}, -1.0e9f, -1.0e9f, -1.0e9f,
                         lilv_port_has_property (found, port, integer), lilv_port_has_property (found, port, enumeration),
                         lilv_port_has_property (found, port, toggled), {} };
        // lilv gives the caller ownership of the name node, unlike the symbol node above, which
        // belongs to the port and must not be freed.
        LilvNode* name = lilv_port_get_name (found, port);
        d.name = name != nullptr ? lilv_node_as_string (name) : "";
        lilv_node_free (name);

        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        // The three nodes belong to the caller and are null where the description is silent; the
        // loop then leaves -1.0e9f in that field.
        lilv_port_get_range (found, port, &def, &min, &max);
        for (auto [node, out] : { std::pair { def, &d.defaultValue }, std::pair { min, &d.minimum }, std::pair { max, &d.maximum } })
        {
            if (node != nullptr)
                *out = lilv_node_as_float (node);
            lilv_node_free (node);
        }

        if (LilvScalePoints* points = lilv_port_get_scale_points (found, port))
        {
            LILV_FOREACH (scale_points, j, points)
            {
                const LilvScalePoint* point = lilv_scale_points_get (points, j);
                d.scalePoints.emplace_back (lilv_node_as_float (lilv_scale_point_get_value (point)),
                                            lilv_node_as_string (lilv_scale_point_get_label (point)));
            }
            lilv_scale_points_free (points);
        }
        // lilv promises no order for scale points. Pairs compare by value first and by label on a
        // tie, so (2, "C"), (0, "A") becomes (0, "A"), (2, "C").
        std::sort (d.scalePoints.begin(), d.scalePoints.end());
        result.push_back (std::move (d));
    }

    for (LilvNode* n : { input, controlPort, designation, integer, enumeration, toggled })
        lilv_node_free (n);
    return result;
}

// The state's keys and types are URIDs of this World's map, so it fits only instances of the same
// World. The caller frees it with lilv_state_free.
LilvState* World::loadState (const std::string& file)
{
    return lilv_state_new_from_file (world, &map.mapData, nullptr, file.c_str());
}

std::vector<DeclaredPreset> World::presets() const
{
    std::vector<DeclaredPreset> result;
    if (found == nullptr)
        return result;

    LilvNode* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related (found, presetClass);
    LILV_FOREACH (nodes, i, related)
    {
        const LilvNode* preset = lilv_nodes_get (related, i);
        // Reads the files that the bundle's manifest points to for this preset. The label may be
        // found only there, and loadPreset() draws on the same data.
        lilv_world_load_resource (world, preset);
        LilvNode* name = lilv_world_get (world, preset, label, nullptr);
        result.push_back ({ lilv_node_as_uri (preset), name != nullptr ? lilv_node_as_string (name) : "" });
        lilv_node_free (name);
    }
    lilv_nodes_free (related);
    lilv_node_free (label);
    lilv_node_free (presetClass);
    return result;
}

// Reads only what the world already holds, so presets() has to run first for a preset described in
// a file of its own. The caller frees the returned state with lilv_state_free.
LilvState* World::loadPreset (const std::string& uri)
{
    LilvNode* node = lilv_new_uri (world, uri.c_str());
    LilvState* state = lilv_state_new_from_world (world, &map.mapData, node);
    lilv_node_free (node);
    return state;
}

//==============================================================================
Instance::Instance (World& w, double sampleRate, int maxBlockLength)
    : world (w), maxBlock (maxBlockLength), inputAtoms (8192), outputAtoms (8192)
{
    auto& map = world.urids();
    // Filled by position, so the order here must match the members of Ids. Mapping everything once
    // lets the message code compare plain numbers.
    ids = { map.map (LV2_ATOM__Chunk),      map.map (LV2_ATOM__Float),       map.map (LV2_ATOM__Double),
            map.map (LV2_ATOM__Object),     map.map (LV2_ATOM__URID),        map.map (LV2_PATCH__Set),
            map.map (LV2_PATCH__Get),       map.map (LV2_PATCH__property),   map.map (LV2_PATCH__value),
            map.map (LV2_TIME__Position),   map.map (LV2_TIME__beat),        map.map (LV2_TIME__beatsPerMinute),
            map.map (LV2_TIME__speed) };

    blockLengths[0] = 1;
    blockLengths[1] = maxBlockLength;
    blockLengths[2] = maxBlockLength;
    // The option counts bytes: 8192 words of 8 bytes make 65536.
    sequenceSize = (std::int32_t) (outputAtoms.size() * sizeof (std::uint64_t));
    sampleRateOption = (float) sampleRate;
    const LV2_URID intType = map.map (LV2_ATOM__Int);
    // The options hold pointers to members, not to the constructor's arguments, because the
    // plug-in may read them after the constructor has returned. The entry with key 0 and a null
    // value ends the list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, map.map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType, &blockLengths[0] },
        { LV2_OPTIONS_INSTANCE, 0, map.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType, &blockLengths[1] },
        { LV2_OPTIONS_INSTANCE, 0, map.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), intType, &blockLengths[2] },
        { LV2_OPTIONS_INSTANCE, 0, map.map (LV2_BUF_SIZE__sequenceSize), sizeof (std::int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, map.map (LV2_PARAMETERS__sampleRate), sizeof (float), ids.atomFloat, &sampleRateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    featureData = { { LV2_URID__map, &map.mapData },
                    { LV2_URID__unmap, &map.unmapData },
                    { LV2_OPTIONS__options, options.data() },
                    { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    // The pointers are taken only once featureData is complete, as adding to it later could move
    // its elements. The list ends with a null pointer, as LV2 requires.
    for (auto& f : featureData)
        features.push_back (&f);
    features.push_back (nullptr);

    // Leaves the instance null, so isValid() returns false; the same holds when instantiation
    // fails below.
    if (world.plugin() == nullptr)
        return;

    instance = lilv_plugin_instantiate (world.plugin(), sampleRate, features.data());
    if (instance == nullptr)
        return;

    // Sized once for the longest run allowed: an announced length of 750 gives 12000 samples per
    // channel. A later resize could move the data away from the connected ports.
    for (auto* channels : { audioIn, audioOut })
        for (int c = 0; c < 2; ++c)
            channels[c].assign ((size_t) maxBlockLength * 16, 0.0f);

    // Looks a port up by symbol and skips it when the plug-in has none of that name, so optional
    // ports need no special case.
    auto connect = [&] (const char* symbol, void* data)
    {
        LilvNode* s = lilv_new_string (world.world, symbol);
        if (const LilvPort* port = lilv_plugin_get_port_by_symbol (world.plugin(), s))
            lilv_instance_connect_port (instance, lilv_port_get_index (world.plugin(), port), data);
        lilv_node_free (s);
    };
    connect ("audio_in_1", audioIn[0].data());
    connect ("audio_in_2", audioIn[1].data());
    connect ("audio_out_1", audioOut[0].data());
    connect ("audio_out_2", audioOut[1].data());
    connect ("in", inputAtoms.data());
    connect ("out", outputAtoms.data());
    connect ("latency", &latency);
    connect ("freeWheeling", &freeWheeling);
    connect ("enabled", &enabled);
    // Creates the map entry with the declared default and connects the port to that very float. A
    // std::map never moves its nodes, so adding further controls leaves the earlier addresses
    // valid.
    for (const auto& port : world.parameterPorts())
        connect (port.symbol.c_str(), &(controls[port.symbol] = port.defaultValue));

    lv2_atom_forge_init (&forge, &map.mapData);
    // Opens the first sequence now, so messages can be sent before the first run.
    startInputSequence();
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    // Null when the constructor gave up early. Otherwise LV2 wants an activated instance
    // deactivated before it is freed.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

// Rewinds the forge and writes an empty sequence head, which drops any messages still in the
// buffer. The sequence's frame is deliberately left open: the forge adds each later write to the
// size of the enclosing frames, so the sequence is complete after every message without a closing
// pop.
void Instance::startInputSequence()
{
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (inputAtoms.data()),
                               inputAtoms.size() * sizeof (std::uint64_t));
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
}

void Instance::sendPatchSet (const std::string& propertyUri, float value)
{
    LV2_Atom_Forge_Frame frame;
    // Stamped at frame 0, so it has to be sent before any position with a later frame; the events
    // of a sequence must be in time order.
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, ids.patchSet);
    lv2_atom_forge_key (&forge, ids.patchProperty);
    lv2_atom_forge_urid (&forge, world.urids().map (propertyUri.c_str()));
    lv2_atom_forge_key (&forge, ids.patchValue);
    lv2_atom_forge_float (&forge, value);
    // Closes the object, so the next message becomes a new event in the sequence and not a part of
    // this one.
    lv2_atom_forge_pop (&forge, &frame);
}

void Instance::sendPatchGet (const std::string& propertyUri)
{
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, ids.patchGet);
    // Without a property the message asks for all values at once.
    if (! propertyUri.empty())
    {
        lv2_atom_forge_key (&forge, ids.patchProperty);
        lv2_atom_forge_urid (&forge, world.urids().map (propertyUri.c_str()));
    }
    lv2_atom_forge_pop (&forge, &frame);
}

void Instance::sendPosition (double beat, float beatsPerMinute, bool rolling, int atFrame)
{
    LV2_Atom_Forge_Frame frame;
    // Counted from the start of the next run: 375 means the position takes hold halfway through a
    // block of 750.
    lv2_atom_forge_frame_time (&forge, atFrame);
    lv2_atom_forge_object (&forge, &frame, 0, ids.timePosition);
    lv2_atom_forge_key (&forge, ids.timeBeat);
    lv2_atom_forge_double (&forge, beat);
    lv2_atom_forge_key (&forge, ids.timeBpm);
    lv2_atom_forge_float (&forge, beatsPerMinute);
    lv2_atom_forge_key (&forge, ids.timeSpeed);
    lv2_atom_forge_float (&forge, rolling ? 1.0f : 0.0f);
    lv2_atom_forge_pop (&forge, &frame);
}

// Needs a valid instance and n of at most 16 times the announced block length. The caller's
// buffers are copied in and out, so they may differ from run to run while the ports stay connected
// to the same memory.
PatchSets Instance::run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n)
{
    std::copy (inLeft, inLeft + n, audioIn[0].begin());
    std::copy (inRight, inRight + n, audioIn[1].begin());

    // The host offers the whole output buffer; the plug-in writes its sequence into it.
    auto* out = reinterpret_cast<LV2_Atom*> (outputAtoms.data());
    // Has to be set before each run, since the plug-in's sequence overwrote this header the last
    // time. The size leaves out the header itself: 65536 - 8 = 65528 bytes.
    out->type = ids.atomChunk;
    out->size = (std::uint32_t) (outputAtoms.size() * sizeof (std::uint64_t) - sizeof (LV2_Atom));

    lilv_instance_run (instance, (std::uint32_t) n);

    std::copy (audioOut[0].begin(), audioOut[0].begin() + n, outLeft);
    std::copy (audioOut[1].begin(), audioOut[1].begin() + n, outRight);
    // The plug-in has read its messages by now; without a fresh sequence they would be delivered
    // again at the next run. This touches only the input buffer, so the replies can still be read
    // afterwards.
    startInputSequence();
    return readOutputSequence();
}

// Picks the patch:Set objects out of the output sequence and passes over other events. The result
// is a multimap, so a property reported twice in one run shows up twice.
PatchSets Instance::readOutputSequence()
{
    PatchSets sets;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (outputAtoms.data());
    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != ids.atomObject)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != ids.patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The arguments are pairs of key and destination, ended by 0. A key that the object lacks
        // leaves its pointer null.
        lv2_atom_object_get (object, ids.patchProperty, &property, ids.patchValue, &value, 0);
        // The type check comes before the cast below, which would otherwise read some other body
        // as a URID.
        if (property == nullptr || property->type != ids.atomUrid || value == nullptr)
            continue;

        const char* uri = world.urids().unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        // Floats are taken as they are and doubles are narrowed. A value of another type is still
        // listed, as -1.0e9f, so the message is not lost from the count.
        const float number = value->type == ids.atomFloat    ? reinterpret_cast<const LV2_Atom_Float*> (value)->body
                             : value->type == ids.atomDouble ? (float) reinterpret_cast<const LV2_Atom_Double*> (value)->body
                                                             : -1.0e9f;
        // The check is needed because a std::string must not be built from a null pointer, which
        // unmap() returns for an unknown id.
        sets.emplace (uri != nullptr ? uri : "", number);
    }
    return sets;
}

void Instance::setControl (const std::string& symbol, float value)
{
    // at() throws for an unknown symbol, where operator[] would quietly add a value that no port
    // is connected to.
    controls.at (symbol) = value;
}

float Instance::control (const std::string& symbol) const
{
    return controls.at (symbol);
}

LilvState* Instance::saveState()
{
    // lilv takes a plain C function, so the lambda captures nothing and gets the instance through
    // self. Returning null for a symbol outside controls leaves that port out of the state.
    const LilvGetPortValueFunc getValue = [] (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type) -> const void*
    {
        auto& host = *static_cast<Instance*> (self);
        const auto it = host.controls.find (symbol);
        if (it == host.controls.end())
            return nullptr;
        *size = sizeof (float);
        *type = host.ids.atomFloat;
        return &it->second;
    };
    // The four null directories mean that no place for files is offered, so the state is held in
    // memory. The caller frees it with lilv_state_free.
    return lilv_state_new_from_instance (world.plugin(), instance, &world.urids().mapData, nullptr, nullptr, nullptr,
                                         nullptr, getValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                         features.data());
}

void Instance::restoreState (const LilvState* state, Ports ports)
{
    // Takes a value only for a known control and only as a float of the expected size; other
    // values are ignored and the control keeps what it had. The copy goes into the existing map
    // entry, so the port stays connected.
    const LilvSetPortValueFunc setValue = [] (const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type)
    {
        auto& host = *static_cast<Instance*> (self);
        const auto it = host.controls.find (symbol);
        if (it != host.controls.end() && size == sizeof (float) && type == host.ids.atomFloat)
            std::memcpy (&it->second, value, sizeof (float));
    };

    // lilv itself sets the ports after the plug-in's state.
    if (ports == Ports::beforeState)
        lilv_state_emit_port_values (state, setValue, this);
    // The setter is passed only for afterState. With beforeState the values were already written
    // above, and with notRestored the controls keep their present values.
    lilv_state_restore (state, instance, ports == Ports::afterState ? setValue : nullptr, this, 0, features.data());
}
} // namespace sorvanta::lv2host
