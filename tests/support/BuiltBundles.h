#pragma once

// The plug-in bundles this build made, for tests that load them through the framework's
// hosting. The paths come from the build (sorvanta_add_hosted_test in tests/CMakeLists.txt).

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvanta::testing
{
struct Bundle
{
    const char* format;
    const char* path;
};

inline void PrintTo (const Bundle& b, std::ostream* os) { *os << b.format; }

inline const Bundle builtBundles[] = {
    { "VST3", SORVANTA_VST3_BUNDLE },
#ifdef SORVANTA_LV2_BUNDLE // Linux builds only
    { "LV2", SORVANTA_LV2_BUNDLE },
#endif
};

// A hosted plug-in's parameter by the name the host shows, or nothing.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

inline std::string bundleName (const ::testing::TestParamInfo<Bundle>& info) { return info.param.format; }
} // namespace sorvanta::testing
