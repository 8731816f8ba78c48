#pragma once

// A bare VST3 host on the SDK's interfaces alone, with no framework code: it loads the built
// module, pairs the processor component with its edit controller and drives them the way a
// host does, so a test sees exactly what any host sees through those interfaces.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvanta::vst3host
{
using namespace Steinberg;

std::string toAscii (const Vst::TChar* text);

template <class Interface>
IPtr<Interface> queryAs (FUnknown* object)
{
    void* result = nullptr;
    if (object != nullptr && object->queryInterface (Interface::iid.toTUID(), &result) == kResultOk)
        return IPtr<Interface> (static_cast<Interface*> (result), false);
    return {};
}

class Module
{
public:
    // The bundle folder (Name.vst3); the library is found inside it as hosts find it.
    explicit Module (const std::string& bundlePath);
    ~Module();

    IPluginFactory* factory() const noexcept { return pluginFactory; }
    const std::string& error() const noexcept { return problem; }

    // A new object of the first class in the given category ("Audio Module Class",
    // "Component Controller Class"), as the interface asked for.
    template <class Interface>
    IPtr<Interface> create (const char* category) const
    {
        for (int32 i = 0; pluginFactory != nullptr && i < pluginFactory->countClasses(); ++i)
        {
            PClassInfo info;
            if (pluginFactory->getClassInfo (i, &info) != kResultOk || std::string (info.category) != category)
                continue;
            void* object = nullptr;
            if (pluginFactory->createInstance (info.cid, Interface::iid.toTUID(), &object) == kResultOk)
                return IPtr<Interface> (static_cast<Interface*> (object), false);
        }
        return {};
    }

private:
    void* library = nullptr;
    IPluginFactory* pluginFactory = nullptr;
    std::string problem;
};

// Parameter changes a host sends with a block: one point per parameter, at the block's start.
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    explicit ParameterChanges (const std::vector<std::pair<Vst::ParamID, double>>& values);

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct Queue final : public Vst::IParamValueQueue
    {
        Vst::ParamID id = 0;
        double value = 0.0;

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }
        tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& v) override
        {
            if (index != 0)
                return kResultFalse;
            offset = 0;
            v = value;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

        tresult PLUGIN_API queryInterface (const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    std::vector<Queue> queues;
};

// A stream in memory, as hosts hand one to a plug-in to save or restore its state.
class MemoryStream final : public IBStream
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell (int64* pos) override;

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::string bytes;

private:
    size_t position = 0;
};

// A processor component and its edit controller, connected to each other.
class Plugin
{
public:
    explicit Plugin (const Module& module);
    ~Plugin();

    bool isValid() const noexcept { return component && processor && controller; }

    // The parameter the controller lists under this title.
    std::optional<Vst::ParamID> idOf (const std::string& title) const;

    // The parameter values the component saves in its state, by parameter ID, as the plug-in's
    // own state format writes them (plain values).
    std::map<std::string, double> savedValues() const;

    // Stereo buses on, then setupProcessing with the announced block size, then activation.
    bool prepare (double sampleRate, int maxSamplesPerBlock);

    // One host block of n stereo samples (n may exceed the announced maximum).
    bool process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  const std::vector<std::pair<Vst::ParamID, double>>& changes, Vst::ProcessContext* context);

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IEditController> controller;

private:
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
    bool processing = false;
};
} // namespace sorvanta::vst3host
