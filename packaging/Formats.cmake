# Which formats this machine can build. VST3 everywhere; LV2 and the standalone app on Linux;
# AU on macOS; AAX only when an AAX SDK is given and the framework tree carries its AAX wrapper
# (the Debian source tree used on Linux does not).
set(SORVANTA_AAX_SDK "" CACHE PATH "AAX SDK folder; enables the AAX format where the framework supports it")

set(SORVANTA_FORMATS VST3 Standalone)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND SORVANTA_FORMATS LV2)
endif()
if(APPLE)
    list(APPEND SORVANTA_FORMATS AU)
endif()

set(SORVANTA_BUILD_AAX OFF)
if(SORVANTA_AAX_SDK AND (WIN32 OR APPLE)
   AND EXISTS "${SORVANTA_JUCE_DIR}/modules/juce_audio_plugin_client/AAX")
    juce_set_aax_sdk_path("${SORVANTA_AAX_SDK}")
    list(APPEND SORVANTA_FORMATS AAX)
    set(SORVANTA_BUILD_AAX ON)
elseif(SORVANTA_AAX_SDK)
    message(WARNING "AAX SDK given, but this platform or framework tree cannot build AAX; skipping it")
endif()
