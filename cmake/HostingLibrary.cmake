# A hosting build of the framework: plug-in format hosting (VST3, LV2) and audio file formats.
# It serves the offline renderer and the tests that load the built bundles as a host would.
# The plug-in itself never carries hosting code, so this is a separate, second compilation of
# the modules, shared by every hosting program.
add_library(sorvanta_hosting STATIC)
sorvanta_juce_settings(sorvanta_hosting PUBLIC OWN_CODECS)
target_compile_definitions(sorvanta_hosting PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_AU=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1)
target_link_libraries(sorvanta_hosting
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
sorvanta_export_juce_configuration(sorvanta_hosting
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors juce_audio_formats)
# The hosted benchmark measures against the framework's chorus, as the processor benchmark does.
if(SORVANTA_BUILD_BENCHMARKS)
    target_link_libraries(sorvanta_hosting PRIVATE juce::juce_dsp)
    sorvanta_export_juce_configuration(sorvanta_hosting juce_dsp)
endif()

# Audio files musicians keep: FLAC, Ogg Vorbis and MP3 (read only) besides WAV and AIFF. The
# MP3 reader is the framework's own code. A framework tree without its bundled FLAC and Ogg
# sources (Debian's) compiles the same readers and writers against the system's libFLAC and
# libvorbis, through the framework's own switches; an upstream tree uses its bundled copies.
# For every library that compiles juce_audio_formats (this one, and the fuzzing build's).
function(sorvanta_use_audio_codecs target)
    target_compile_definitions(${target} PUBLIC
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_MP3AUDIOFORMAT=1)
    if(NOT EXISTS "${SORVANTA_JUCE_DIR}/modules/juce_audio_formats/codecs/flac")
        if(NOT TARGET PkgConfig::SORVANTA_CODECS)
            find_package(PkgConfig REQUIRED)
            pkg_check_modules(SORVANTA_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
        endif()
        target_compile_definitions(${target} PUBLIC JUCE_INCLUDE_FLAC_CODE=0 JUCE_INCLUDE_OGGVORBIS_CODE=0)
        target_link_libraries(${target} PUBLIC PkgConfig::SORVANTA_CODECS)
    endif()
endfunction()
sorvanta_use_audio_codecs(sorvanta_hosting)
