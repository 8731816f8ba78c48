# Configure-time checks of cmake/JuceSource.cmake: the Debian tree, a tree of one's own, and the
# download path against a local archive, each with a tiny project that only runs the selection.
#   cmake -DWORK=<scratch folder> -DGENERATOR=<generator> -P JuceSourceTests.cmake
cmake_minimum_required(VERSION 3.22)

set(probe "${CMAKE_CURRENT_LIST_DIR}/juce-source")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Two fake trees: Debian's lacks the bundled zlib, upstream's has it. The marker file is what
# the test patch changes.
function(make_tree dir bundled)
    file(WRITE "${dir}/CMakeLists.txt" "# fake framework\n")
    file(WRITE "${dir}/modules/marker.txt" "original\n")
    file(WRITE "${dir}/modules/juce_core/juce_core.h" "\n")
    if(bundled)
        file(WRITE "${dir}/modules/juce_core/zip/zlib/zlib.h" "\n")
    endif()
endfunction()
set(cache "${WORK}/cache")
make_tree("${cache}/sorvanta/juce-8.0.6" OFF)
make_tree("${WORK}/own" ON)
make_tree("${WORK}/upstream/JUCE-8.0.6" ON)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${WORK}/juce.tar.gz" JUCE-8.0.6
                WORKING_DIRECTORY "${WORK}/upstream" COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${WORK}/juce.tar.gz" archive_sha256)

file(MAKE_DIRECTORY "${WORK}/patches")
file(WRITE "${WORK}/patches/0001-marker.patch"
"--- a/modules/marker.txt
+++ b/modules/marker.txt
@@ -1 +1 @@
-original
+patched
")

set(failures 0)

# Configures the probe in a fresh folder with the given environment and cache settings.
# Leaves the configure result in `ok`, the choice in `chosen_origin`, `chosen_debian`, `dir`, the messages
# in `log`.
macro(configure name)
    cmake_parse_arguments(run "" "" "ENV;ARGS" ${ARGN})
    set(build "${WORK}/build-${name}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=SORVANTA_JUCE_DIR ${run_ENV}
                "${CMAKE_COMMAND}" -S "${probe}" -B "${build}" -G "${GENERATOR}"
                -DSORVANTA_JUCE_PATCHES_DIR=${WORK}/patches ${run_ARGS}
        RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    set(chosen_origin "")
    set(chosen_debian "")
    set(dir "")
    if(result EQUAL 0)
        set(ok TRUE)
        file(READ "${build}/choice.txt" choice)
        string(REPLACE "|" ";" choice "${choice}")
        list(GET choice 0 chosen_origin)
        list(GET choice 1 chosen_debian)
        list(GET choice 2 dir)
    else()
        set(ok FALSE)
    endif()
endmacro()

macro(expect what condition)
    cmake_language(EVAL CODE "if(${condition})\n set(held TRUE)\nelse()\n set(held FALSE)\nendif()")
    if(NOT held)
        message(SEND_ERROR "${what}: expected ${condition}\n  chosen_origin=${chosen_origin} chosen_debian=${chosen_debian} dir=${dir}\n${log}")
        math(EXPR failures "${failures} + 1")
    endif()
endmacro()

# Linux's default is the tree scripts/fetch-juce.sh unpacks into the cache folder.
configure(default ENV XDG_CACHE_HOME=${cache})
expect("Debian tree by default" "ok AND chosen_origin STREQUAL debian AND chosen_debian AND dir STREQUAL \"${cache}/sorvanta/juce-8.0.6\"")

configure(debian-missing ENV XDG_CACHE_HOME=${WORK}/empty ARGS -DSORVANTA_JUCE_SOURCE=debian)
expect("missing Debian tree names the fetch script" "NOT ok AND log MATCHES \"scripts/fetch-juce.sh\"")

# A directory of one's own wins over either source, from the cache or the environment.
configure(own-dir ENV XDG_CACHE_HOME=${cache} ARGS -DSORVANTA_JUCE_SOURCE=fetch -DSORVANTA_JUCE_DIR=${WORK}/own)
expect("own directory" "ok AND chosen_origin STREQUAL directory AND NOT chosen_debian AND dir STREQUAL \"${WORK}/own\"")
configure(own-env ENV XDG_CACHE_HOME=${WORK}/empty SORVANTA_JUCE_DIR=${cache}/sorvanta/juce-8.0.6)
expect("own directory from the environment" "ok AND chosen_origin STREQUAL directory AND chosen_debian")

# The download path: unpacked into the build folder, patched once, bundled libraries on.
configure(fetch ARGS -DSORVANTA_JUCE_SOURCE=fetch -DSORVANTA_JUCE_URL=${WORK}/juce.tar.gz
                     -DSORVANTA_JUCE_URL_SHA256=${archive_sha256})
expect("fetched tree" "ok AND chosen_origin STREQUAL fetch AND NOT chosen_debian AND dir MATCHES \"^${WORK}/build-fetch/\"")
if(ok)
    file(READ "${dir}/modules/marker.txt" marker)
    expect("patch applied to the fetched tree" "marker STREQUAL \"patched\n\"")
    # A second configure must neither download again nor apply the patch twice.
    configure(fetch ARGS -DSORVANTA_JUCE_SOURCE=fetch)
    expect("reconfigure keeps the patched tree" "ok AND NOT log MATCHES \"applied\"")
    # A patch edited in place reaches the tree: it is unpacked again and the series applied anew.
    file(WRITE "${WORK}/patches/0001-marker.patch"
"--- a/modules/marker.txt
+++ b/modules/marker.txt
@@ -1 +1 @@
-original
+edited
")
    configure(fetch ARGS -DSORVANTA_JUCE_SOURCE=fetch)
    set(marker "")
    if(ok)
        file(READ "${dir}/modules/marker.txt" marker)
    endif()
    expect("edited patch applied to the fetched tree" "ok AND marker STREQUAL \"edited\n\"")
endif()

configure(fetch-bad-hash ARGS -DSORVANTA_JUCE_SOURCE=fetch -DSORVANTA_JUCE_URL=${WORK}/juce.tar.gz
                              -DSORVANTA_JUCE_URL_SHA256=0000000000000000000000000000000000000000000000000000000000000000)
expect("archive with the wrong hash refused" "NOT ok")

configure(bad-source ARGS -DSORVANTA_JUCE_SOURCE=system)
expect("unknown source refused" "NOT ok AND log MATCHES \"use debian or fetch\"")

if(failures)
    message(FATAL_ERROR "${failures} framework selection check(s) failed")
endif()
message(STATUS "framework selection: all checks passed")
