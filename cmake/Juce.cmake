# Adds the JUCE 8.0.6 tree that cmake/JuceSource.cmake chose. Debian's "+ds" tree has no bundled
# zlib, libpng or libjpeg: the system's are used, and juceaide, which JUCE builds in a nested
# CMake run, only sees them through the environment. The upstream tree builds its own.

include(JuceSource)

if(SORVANTA_JUCE_IS_DEBIAN_TREE)
    set(SORVANTA_SYSTEM_IMAGE_LIBS_DEFINES
        JUCE_INCLUDE_ZLIB_CODE=0 JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0)
    set(SORVANTA_SYSTEM_IMAGE_LIBS z png jpeg)

    set(ENV{CXXFLAGS} "$ENV{CXXFLAGS} -DJUCE_INCLUDE_ZLIB_CODE=0 -DJUCE_INCLUDE_PNGLIB_CODE=0 -DJUCE_INCLUDE_JPEGLIB_CODE=0")
    set(ENV{LDFLAGS} "$ENV{LDFLAGS} -Wl,--no-as-needed -lz -lpng -ljpeg")
    # A cross build (cmake/toolchains) compiles juceaide for the build machine in a nested CMake
    # run that drops LDFLAGS from the environment; a toolchain file of its own, which that run
    # takes from the environment too, links the same libraries.
    if(CMAKE_CROSSCOMPILING)
        set(juceaide_toolchain "${CMAKE_BINARY_DIR}/juceaide-build-machine.cmake")
        file(WRITE "${juceaide_toolchain}"
             "set(CMAKE_EXE_LINKER_FLAGS_INIT \"-Wl,--no-as-needed -lz -lpng -ljpeg\")\n")
        set(ENV{CMAKE_TOOLCHAIN_FILE} "${juceaide_toolchain}")
    endif()
else()
    set(SORVANTA_SYSTEM_IMAGE_LIBS_DEFINES "")
    set(SORVANTA_SYSTEM_IMAGE_LIBS "")
endif()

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
    target_link_libraries(${target} ${scope} ${SORVANTA_SYSTEM_IMAGE_LIBS})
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
