# A hosting build of the framework: plug-in format hosting (VST3, LV2) and audio file formats.
# It serves the offline renderer and the tests that load the built bundles as a host would.
# The plug-in itself never carries hosting code, so this is a separate, second compilation of
# the modules, shared by every hosting program.
add_library(sorvanta_hosting STATIC)
sorvanta_juce_settings(sorvanta_hosting PUBLIC)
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
