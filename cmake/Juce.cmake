# Adds the JUCE 8.0.6 tree (fetched by scripts/fetch-juce.sh into a cache folder outside the
# sources). The "+ds" tree has no bundled zlib, libpng or libjpeg: the system's are used, and
# juceaide, which JUCE builds in a nested CMake run, only sees them through the environment.

set(SORVANTA_JUCE_DIR "" CACHE PATH "JUCE 8.0.6 source tree (default: the fetch script's cache folder)")
if(NOT SORVANTA_JUCE_DIR)
    if(DEFINED ENV{SORVANTA_JUCE_DIR})
        set(SORVANTA_JUCE_DIR "$ENV{SORVANTA_JUCE_DIR}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
        set(SORVANTA_JUCE_DIR "$ENV{XDG_CACHE_HOME}/sorvanta/juce-8.0.6")
    else()
        set(SORVANTA_JUCE_DIR "$ENV{HOME}/.cache/sorvanta/juce-8.0.6")
    endif()
endif()

if(NOT EXISTS "${SORVANTA_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "JUCE 8.0.6 not found in ${SORVANTA_JUCE_DIR}. Run scripts/fetch-juce.sh first.")
endif()

set(SORVANTA_SYSTEM_IMAGE_LIBS_DEFINES
    JUCE_INCLUDE_ZLIB_CODE=0 JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0)

set(ENV{CXXFLAGS} "$ENV{CXXFLAGS} -DJUCE_INCLUDE_ZLIB_CODE=0 -DJUCE_INCLUDE_PNGLIB_CODE=0 -DJUCE_INCLUDE_JPEGLIB_CODE=0")
set(ENV{LDFLAGS} "$ENV{LDFLAGS} -Wl,--no-as-needed -lz -lpng -ljpeg")

add_subdirectory("${SORVANTA_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Settings every target that compiles framework modules shares. Audio codecs are off unless
# the caller passes OWN_CODECS and configures them itself (the hosting library does).
function(sorvanta_juce_settings target scope)
    if(NOT "OWN_CODECS" IN_LIST ARGN)
        target_compile_definitions(${target} ${scope} JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
    endif()
    target_compile_definitions(${target} ${scope}
        ${SORVANTA_SYSTEM_IMAGE_LIBS_DEFINES}
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
    target_link_libraries(${target} ${scope} z png jpeg)
endfunction()

# Exposes the module include paths and definitions a static library compiled the framework
# with, so that its consumers see the same configuration without compiling the modules again.
function(sorvanta_export_juce_configuration target)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
    foreach(module IN LISTS ARGN)
        target_compile_definitions(${target} INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
endfunction()
