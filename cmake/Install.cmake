# What `cmake --install` puts under the prefix: everything a user runs and nothing else.
#   lib/vst3/Sorvanta.vst3, lib/lv2/Sorvanta.lv2      the plug-ins where hosts look for them
#   bin/sorvanta, bin/sorvanta-render, bin/sorvanta-snapshot
#   share/applications, share/metainfo, share/icons/hicolor/<size>/apps, share/man/man1
#   share/doc/sorvanta                                 README and licence
# The plug-in folders are lib/vst3 and lib/lv2 under any prefix, never the multiarch library
# folder: hosts search exactly these names. The Debian package (scripts/make-deb.sh) is this
# tree under /usr.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

include("${PROJECT_SOURCE_DIR}/packaging/Identity.cmake")
set(SORVANTA_LINUX_FILES "${PROJECT_SOURCE_DIR}/packaging/linux")
set(SORVANTA_APP_ID "audio.narvo.Sorvanta")
set(SORVANTA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(SORVANTA_MAN_PAGES sorvanta.1 sorvanta-render.1 sorvanta-snapshot.1)

# Desktop icons scaled from our own artwork, and man pages compressed as Linux systems keep
# them; both are made at build time, from the sources, into the build tree.
find_program(SORVANTA_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SORVANTA_PYTHON3 NAMES python3 REQUIRED)
find_program(SORVANTA_GZIP gzip REQUIRED)
set(SORVANTA_ICON_SOURCE "${PROJECT_SOURCE_DIR}/resources/images/pluginIcon1024.png")
set(SORVANTA_ICON_DIR "${CMAKE_BINARY_DIR}/packaging/linux/icons")
set(SORVANTA_ICON_FILES)
foreach(size IN LISTS SORVANTA_ICON_SIZES)
    list(APPEND SORVANTA_ICON_FILES "${SORVANTA_ICON_DIR}/hicolor/${size}x${size}/apps/sorvanta.png")
endforeach()
add_custom_command(OUTPUT ${SORVANTA_ICON_FILES}
    COMMAND "${SORVANTA_PYTHON3}" "${SORVANTA_LINUX_FILES}/make_icons.py"
            "${SORVANTA_ICON_SOURCE}" "${SORVANTA_ICON_DIR}" sorvanta ${SORVANTA_ICON_SIZES}
    DEPENDS "${SORVANTA_LINUX_FILES}/make_icons.py" "${SORVANTA_ICON_SOURCE}"
    COMMENT "Scaling the application icon")

set(SORVANTA_MAN_DIR "${CMAKE_BINARY_DIR}/packaging/linux/man")
set(SORVANTA_MAN_FILES)
foreach(page IN LISTS SORVANTA_MAN_PAGES)
    set(compressed "${SORVANTA_MAN_DIR}/${page}.gz")
    # -n leaves the name and time out of the archive: same bytes on every build.
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${SORVANTA_MAN_DIR}"
        COMMAND "${SORVANTA_GZIP}" -9 -n -c "${SORVANTA_LINUX_FILES}/${page}" > "${compressed}"
        DEPENDS "${SORVANTA_LINUX_FILES}/${page}"
        VERBATIM)
    list(APPEND SORVANTA_MAN_FILES "${compressed}")
endforeach()

add_custom_target(sorvanta_desktop_files ALL DEPENDS ${SORVANTA_ICON_FILES} ${SORVANTA_MAN_FILES})

# The control file of the Debian package, with our identity; scripts/make-deb.sh adds the
# fields that depend on the built files.
configure_file("${SORVANTA_LINUX_FILES}/control.in" "${CMAKE_BINARY_DIR}/packaging/linux/control.in" @ONLY)

set(SORVANTA_PLUGIN_FILE_VST3 "$<GENEX_EVAL:$<TARGET_PROPERTY:Sorvanta_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(SORVANTA_PLUGIN_FILE_LV2 "$<GENEX_EVAL:$<TARGET_PROPERTY:Sorvanta_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
install(DIRECTORY "${SORVANTA_PLUGIN_FILE_VST3}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${SORVANTA_PLUGIN_FILE_LV2}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)

install(PROGRAMS "$<TARGET_FILE:Sorvanta_Standalone>" DESTINATION bin RENAME sorvanta)
if(TARGET sorvanta-render)
    install(TARGETS sorvanta-render sorvanta-snapshot RUNTIME DESTINATION bin)
endif()

install(FILES "${SORVANTA_LINUX_FILES}/${SORVANTA_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${SORVANTA_LINUX_FILES}/${SORVANTA_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(DIRECTORY "${SORVANTA_ICON_DIR}/hicolor" DESTINATION share/icons)
install(FILES ${SORVANTA_MAN_FILES} DESTINATION share/man/man1)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${SORVANTA_LINUX_FILES}/copyright" DESTINATION share/doc/sorvanta)
