# Chooses the JUCE 8.0.6 tree to build against and says which kind it is. Adds nothing to the
# build, so that it can be tried on its own (tests/cmake/juce-source).
#
#   SORVANTA_JUCE_DIR     a tree of one's own; wins over everything below (also read from the
#                         environment, as scripts/fetch-juce.sh does)
#   SORVANTA_JUCE_SOURCE  "debian": Debian's source package, unpacked by scripts/fetch-juce.sh
#                         (the default on Linux); "fetch": the upstream release, downloaded at
#                         configure time (the default elsewhere)
#   SORVANTA_JUCE_URL     for "fetch": an archive to use instead of the upstream repository
#                         (a local file works), with an optional SORVANTA_JUCE_URL_SHA256
#
# Sets SORVANTA_JUCE_DIR to the chosen tree and SORVANTA_JUCE_IS_DEBIAN_TREE to whether it is
# Debian's "+ds" tree, which lacks the bundled zlib, libpng, libjpeg and codecs (and the AU and
# AAX wrappers): builds against it must use the system's libraries instead.

include_guard(GLOBAL)

# The upstream release 8.0.6 is this commit; pinning the hash and not the tag means a moved tag
# cannot change what we build.
set(SORVANTA_JUCE_GIT_REPOSITORY "https://github.com/juce-framework/JUCE.git")
set(SORVANTA_JUCE_GIT_COMMIT "51a8a6d7aeae7326956d747737ccf1575e61e209")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(_sorvanta_default_juce_source debian)
else()
    set(_sorvanta_default_juce_source fetch)
endif()
set(SORVANTA_JUCE_SOURCE "${_sorvanta_default_juce_source}" CACHE STRING
    "Where JUCE comes from when SORVANTA_JUCE_DIR is not set: debian or fetch")
set_property(CACHE SORVANTA_JUCE_SOURCE PROPERTY STRINGS debian fetch)
set(SORVANTA_JUCE_DIR "" CACHE PATH "JUCE 8.0.6 source tree of one's own (overrides SORVANTA_JUCE_SOURCE)")
set(SORVANTA_JUCE_URL "" CACHE STRING "Archive of the JUCE 8.0.6 tree to fetch instead of the upstream repository")
set(SORVANTA_JUCE_URL_SHA256 "" CACHE STRING "SHA-256 of SORVANTA_JUCE_URL (optional)")
if(NOT DEFINED SORVANTA_JUCE_PATCHES_DIR)
    set(SORVANTA_JUCE_PATCHES_DIR "${CMAKE_CURRENT_LIST_DIR}/../scripts/juce-patches")
endif()

# Our fixes to the framework (scripts/juce-patches, plain -p1 patches), recorded in the tree by
# the hash of the whole series, names and contents, as scripts/fetch-juce.sh records them for
# the Debian tree: a tree patched with any other series is laid anew before the series applies.
function(sorvanta_juce_patch_series out_patches out_record)
    file(GLOB patches "${SORVANTA_JUCE_PATCHES_DIR}/*.patch")
    list(SORT patches)
    set(listing "")
    foreach(patch IN LISTS patches)
        get_filename_component(name "${patch}" NAME)
        file(SHA256 "${patch}" hash)
        string(APPEND listing "${name} ${hash}\n")
    endforeach()
    string(SHA256 series "${listing}")
    set(${out_patches} "${patches}" PARENT_SCOPE)
    set(${out_record} "series ${series}" PARENT_SCOPE)
endfunction()

# Applies the series to a freshly unpacked tree.
function(sorvanta_apply_juce_patches tree)
    sorvanta_juce_patch_series(patches wanted)
    foreach(patch IN LISTS patches)
        get_filename_component(name "${patch}" NAME)
        # Git for Windows carries a patch program outside the PATH.
        find_program(SORVANTA_PATCH_PROGRAM patch HINTS "$ENV{ProgramFiles}/Git/usr/bin" REQUIRED)
        execute_process(
            COMMAND "${SORVANTA_PATCH_PROGRAM}" --quiet --forward --batch -p1 -i "${patch}"
            WORKING_DIRECTORY "${tree}"
            RESULT_VARIABLE failed
            OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "JUCE: ${name} does not apply to ${tree}:\n${output}")
        endif()
        message(STATUS "JUCE: applied ${name}")
    endforeach()
    file(WRITE "${tree}/.sorvanta-patches" "${wanted}\n")
endfunction()

function(_sorvanta_fetch_juce out_dir)
    include(FetchContent)
    if(SORVANTA_JUCE_URL)
        set(source URL "${SORVANTA_JUCE_URL}")
        if(SORVANTA_JUCE_URL_SHA256)
            list(APPEND source URL_HASH "SHA256=${SORVANTA_JUCE_URL_SHA256}")
        endif()
    else()
        set(source GIT_REPOSITORY "${SORVANTA_JUCE_GIT_REPOSITORY}" GIT_TAG "${SORVANTA_JUCE_GIT_COMMIT}"
                   GIT_PROGRESS OFF)
    endif()
    # SOURCE_SUBDIR names a folder without a CMakeLists.txt so that only the download happens:
    # the tree is patched first, then added by cmake/Juce.cmake with its own binary folder.
    FetchContent_Declare(sorvanta_juce ${source} SOURCE_SUBDIR sorvanta-download-only)

    # A tree patched with another series (a patch edited, added or removed since) is fetched
    # again, so that the series applies to the release as it was published.
    if(NOT DEFINED FETCHCONTENT_BASE_DIR)
        set(FETCHCONTENT_BASE_DIR "${CMAKE_BINARY_DIR}/_deps")
    endif()
    set(fetched "${FETCHCONTENT_BASE_DIR}/sorvanta_juce-src")
    sorvanta_juce_patch_series(patches wanted)
    set(recorded "")
    if(EXISTS "${fetched}/.sorvanta-patches")
        file(STRINGS "${fetched}/.sorvanta-patches" recorded)
    endif()
    set(fresh FALSE)
    if(NOT EXISTS "${fetched}/CMakeLists.txt" OR NOT recorded STREQUAL wanted)
        file(REMOVE_RECURSE "${fetched}" "${FETCHCONTENT_BASE_DIR}/sorvanta_juce-subbuild"
                            "${FETCHCONTENT_BASE_DIR}/sorvanta_juce-build")
        set(fresh TRUE)
    endif()

    FetchContent_MakeAvailable(sorvanta_juce)
    FetchContent_GetProperties(sorvanta_juce SOURCE_DIR tree)
    if(fresh)
        sorvanta_apply_juce_patches("${tree}")
    endif()
    set(${out_dir} "${tree}" PARENT_SCOPE)
endfunction()

if(NOT SORVANTA_JUCE_DIR AND DEFINED ENV{SORVANTA_JUCE_DIR})
    set(SORVANTA_JUCE_DIR "$ENV{SORVANTA_JUCE_DIR}")
endif()

if(SORVANTA_JUCE_DIR)
    set(SORVANTA_JUCE_ORIGIN "directory")
elseif(SORVANTA_JUCE_SOURCE STREQUAL "debian")
    set(SORVANTA_JUCE_ORIGIN "debian")
    if(DEFINED ENV{XDG_CACHE_HOME})
        set(SORVANTA_JUCE_DIR "$ENV{XDG_CACHE_HOME}/sorvanta/juce-8.0.6")
    else()
        set(SORVANTA_JUCE_DIR "$ENV{HOME}/.cache/sorvanta/juce-8.0.6")
    endif()
elseif(SORVANTA_JUCE_SOURCE STREQUAL "fetch")
    set(SORVANTA_JUCE_ORIGIN "fetch")
    _sorvanta_fetch_juce(SORVANTA_JUCE_DIR)
else()
    message(FATAL_ERROR "SORVANTA_JUCE_SOURCE is \"${SORVANTA_JUCE_SOURCE}\"; use debian or fetch")
endif()

if(SORVANTA_JUCE_URL AND NOT SORVANTA_JUCE_ORIGIN STREQUAL "fetch")
    message(WARNING "SORVANTA_JUCE_URL is used only with SORVANTA_JUCE_SOURCE=fetch and no SORVANTA_JUCE_DIR")
endif()

if(NOT EXISTS "${SORVANTA_JUCE_DIR}/CMakeLists.txt")
    if(SORVANTA_JUCE_ORIGIN STREQUAL "debian")
        message(FATAL_ERROR "JUCE 8.0.6 not found in ${SORVANTA_JUCE_DIR}. Run scripts/fetch-juce.sh first, "
                            "or configure with -DSORVANTA_JUCE_SOURCE=fetch.")
    endif()
    message(FATAL_ERROR "JUCE 8.0.6 not found in ${SORVANTA_JUCE_DIR}")
endif()

# The bundled zlib is what Debian strips first; its absence marks the "+ds" tree wherever it is.
if(EXISTS "${SORVANTA_JUCE_DIR}/modules/juce_core/zip/zlib")
    set(SORVANTA_JUCE_IS_DEBIAN_TREE OFF)
    message(STATUS "JUCE: ${SORVANTA_JUCE_DIR} (${SORVANTA_JUCE_ORIGIN}; bundled libraries)")
else()
    set(SORVANTA_JUCE_IS_DEBIAN_TREE ON)
    message(STATUS "JUCE: ${SORVANTA_JUCE_DIR} (${SORVANTA_JUCE_ORIGIN}; Debian tree, system libraries)")
endif()
