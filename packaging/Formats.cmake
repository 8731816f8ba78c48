# Which formats this machine can build. VST3 everywhere; LV2 on Linux; AU on macOS; the
# standalone app everywhere; AAX on Windows and macOS from a framework tree that carries its
# AAX wrapper (the upstream release does, with the AAX SDK inside it; Debian's tree does not).
option(SORVANTA_AAX "Build the AAX plug-in where the platform and the framework tree allow it" ON)
set(SORVANTA_AAX_SDK "" CACHE PATH
    "AAX SDK of one's own to build against instead of the one inside the framework tree")

set(SORVANTA_FORMATS VST3 Standalone)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND SORVANTA_FORMATS LV2)
endif()
if(APPLE)
    list(APPEND SORVANTA_FORMATS AU)
endif()

set(_sorvanta_aax_client "${SORVANTA_JUCE_DIR}/modules/juce_audio_plugin_client/AAX")
set(SORVANTA_BUILD_AAX OFF)
if(SORVANTA_AAX AND (WIN32 OR APPLE) AND EXISTS "${_sorvanta_aax_client}")
    if(SORVANTA_AAX_SDK)
        if(NOT EXISTS "${SORVANTA_AAX_SDK}/Interfaces/ACF")
            message(FATAL_ERROR "SORVANTA_AAX_SDK=${SORVANTA_AAX_SDK} is not an AAX SDK (no Interfaces/ACF)")
        endif()
        juce_set_aax_sdk_path("${SORVANTA_AAX_SDK}")
        set(SORVANTA_BUILD_AAX ON)
    elseif(EXISTS "${_sorvanta_aax_client}/SDK/Interfaces/ACF")
        set(SORVANTA_BUILD_AAX ON) # the framework uses its own copy of the SDK
    endif()
endif()
if(SORVANTA_BUILD_AAX)
    list(APPEND SORVANTA_FORMATS AAX)
elseif(SORVANTA_AAX_SDK)
    message(WARNING "AAX SDK given, but this platform or framework tree cannot build AAX; skipping it")
endif()
message(STATUS "Plug-in formats: ${SORVANTA_FORMATS}")
