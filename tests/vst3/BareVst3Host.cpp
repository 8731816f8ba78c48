/*
 * Loads a VST3 bundle straight through dlopen and the SDK interfaces, and runs it the way a small
 * host would. Module opens the library and holds its factory; Plugin creates the component and
 * controller from that factory, connects them, and needs prepare() to succeed before process().
 * ParameterChanges and MemoryStream are the host-side objects handed to the plug-in for parameter
 * values and saved state. The plug-in's code lives in the loaded library, so a Plugin must be
 * destroyed before its Module.
 */
#include "BareVst3Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>

// The interface identifiers this host asks for; the SDK leaves their definition to one file.
namespace Steinberg
{
DEF_CLASS_IID (Vst::IComponent)
DEF_CLASS_IID (Vst::IAudioProcessor)
DEF_CLASS_IID (Vst::IEditController)
DEF_CLASS_IID (Vst::IConnectionPoint)
DEF_CLASS_IID (Vst::IParameterChanges)
DEF_CLASS_IID (Vst::IParamValueQueue)
DEF_CLASS_IID (Vst::IUnitInfo)
} // namespace Steinberg

namespace sorvanta::vst3host
{
// Keeps the low byte of each 16-bit character, so the result is right only for ASCII text.
std::string toAscii (const Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += (char) *text;
    return result;
}

Module::Module (const std::string& bundlePath)
{
    // Name.vst3/Contents/<architecture>-linux/Name.so
    namespace fs = std::filesystem;
    // The error code overload turns a missing directory into an empty loop, so a wrong bundle path
    // ends in the "no library" message below and not in an exception.
    fs::path libraryPath;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator (fs::path (bundlePath) / "Contents", ec))
        if (dir.path().filename().string().find ("-linux") != std::string::npos)
            for (const auto& file : fs::directory_iterator (dir.path(), ec))
                if (file.path().extension() == ".so")
                    libraryPath = file.path();

    if (libraryPath.empty())
    {
        problem = "no library in " + bundlePath;
        return;
    }

    // RTLD_NOW resolves the functions the library needs at load time, so a missing one is reported
    // here and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookup for
    // other libraries.
    library = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        problem = dlerror();
        return;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*) ();
    // ModuleEntry has to run, with the library handle, before the factory is asked for. The
    // conditions below are tested in that order, so a missing function is never called.
    auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (library))
    {
        problem = "the module does not start";
        return;
    }
    pluginFactory = getFactory();
    if (pluginFactory == nullptr)
        problem = "no factory";
}

// The order is fixed: the factory's release() and ModuleExit are code inside the library, so both
// must run before dlclose unmaps it.
Module::~Module()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();
    if (library != nullptr)
    {
        if (auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exit();
        dlclose (library);
    }
}

//==============================================================================
ParameterChanges::ParameterChanges (const std::vector<std::pair<Vst::ParamID, double>>& values)
{
    // Each pair gets its own queue with a single value, so an id listed twice makes two queues.
    for (const auto& [id, value] : values)
    {
        Queue q;
        q.id = id;
        q.value = value;
        queues.push_back (q);
    }
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    // The pointer leads into this object's vector and is valid only as long as the object is. An
    // index out of range gives null.
    return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
}

//==============================================================================
tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Limits the read to what is left: with 10 bytes stored and the position at 8, a request for 5
    // copies 2. A negative count, or a position at or past the end, copies nothing. The result is
    // still kResultOk, so a caller sees the end only from numBytesRead.
    const auto n = std::min ((size_t) std::max (numBytes, 0), bytes.size() - std::min (position, bytes.size()));
    std::memcpy (buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = (int32) n;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // Writing inside the stored bytes overwrites them, and the buffer grows only past its end: 5
    // bytes written at position 8 of 10 make 13. After a seek beyond the end, the gap is filled
    // with zeros.
    bytes.resize (std::max (bytes.size(), position + (size_t) numBytes));
    std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
    position += (size_t) numBytes;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    // Modes other than current and end count from the start.
    const int64 base = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
    // A target before the start is refused and leaves the position as it was; one past the end is
    // allowed.
    if (base + pos < 0)
        return kResultFalse;
    position = (size_t) (base + pos);
    if (result != nullptr)
        *result = (int64) position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    *pos = (int64) position;
    return kResultOk;
}

//==============================================================================
Plugin::Plugin (const Module& module)
{
    component = module.create<Vst::IComponent> (kVstAudioEffectClass);
    controller = module.create<Vst::IEditController> (kVstComponentControllerClass);
    // An early return leaves processor and both connection points empty.
    if (! component || ! controller)
        return;

    if (component->initialize (nullptr) != kResultOk || controller->initialize (nullptr) != kResultOk)
    {
        // A null component marks the failed start.
        component = nullptr;
        return;
    }

    processor = queryAs<Vst::IAudioProcessor> (component.get());
    componentPoint = queryAs<Vst::IConnectionPoint> (component.get());
    controllerPoint = queryAs<Vst::IConnectionPoint> (controller.get());
    if (componentPoint && controllerPoint)
    {
        // Connected both ways, so that either half can send messages to the other.
        componentPoint->connect (controllerPoint.get());
        controllerPoint->connect (componentPoint.get());
    }
}

Plugin::~Plugin()
{
    // Undoes the constructor and prepare() in reverse: processing stops before the component is
    // deactivated, and the two halves are disconnected before either is terminated.
    if (processing)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }
    if (componentPoint && controllerPoint)
    {
        componentPoint->disconnect (controllerPoint.get());
        controllerPoint->disconnect (componentPoint.get());
    }
    if (controller)
        controller->terminate();
    if (component)
        component->terminate();
}

// Asks the controller, since it describes the parameters. The title must match exactly, and the
// first match wins.
std::optional<Vst::ParamID> Plugin::idOf (const std::string& title) const
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk && toAscii (info.title) == title)
            return info.id;
    }
    return std::nullopt;
}

std::map<std::string, double> Plugin::savedValues() const
{
    MemoryStream stream;
    std::map<std::string, double> values;
    // A failed getState gives an empty map, just like a state without any matching entries.
    if (component->getState (&stream) != kResultOk)
        return values;

    // Searches the raw state bytes for PARAM elements, so whatever surrounds them is skipped. An
    // element with id depth and value 0.5 becomes values["depth"] = 0.5. It must have id first,
    // then value, with nothing after them.
    static const std::regex entry ("<PARAM id=\"([^\"]+)\" value=\"([^\"]+)\"/>");
    for (std::sregex_iterator it (stream.bytes.begin(), stream.bytes.end(), entry), end; it != end; ++it)
        values[(*it)[1].str()] = std::stod ((*it)[2].str());
    return values;
}

// The steps follow the order VST3 sets: buses and processing setup while the component is
// inactive, then activation, then the start of processing.
bool Plugin::prepare (double sampleRate, int maxSamplesPerBlock)
{
    if (component->activateBus (Vst::kAudio, Vst::kInput, 0, true) != kResultOk
        || component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) != kResultOk)
        return false;

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxSamplesPerBlock, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
        return false;

    processor->setProcessing (true);
    // Tells the destructor that there is processing to stop.
    processing = true;
    return true;
}

// Needs a successful prepare(), and n must not exceed the maxSamplesPerBlock given there.
bool Plugin::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                      const std::vector<std::pair<Vst::ParamID, double>>& changes, Vst::ProcessContext* context)
{
    // The SDK uses one non-const pointer type for input and output buses, hence the casts.
    float* inputs[] = { const_cast<float*> (inLeft), const_cast<float*> (inRight) };
    float* outputs[] = { outLeft, outRight };
    Vst::AudioBusBuffers inBus {}, outBus {};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;

    // A named local, because data keeps only a pointer to it and the plug-in reads it during the
    // process call.
    ParameterChanges parameterChanges (changes);
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &parameterChanges;
    data.processContext = context;
    return processor->process (data) == kResultOk;
}
} // namespace sorvanta::vst3host
