# Fails when an object built for AVX2 or AVX-512 defines an external symbol other than its
# entry points.
#
# Such a symbol is typically an inline function or template from a shared header that the
# compiler did not inline (an unoptimised build, or one it chose not to). Every object that
# uses it carries a copy, and the linker keeps any one of them for the whole program: if it keeps
# the AVX-512 one, the baseline path runs AVX-512 instructions. So the entry points of a file
# built for instruction set X live in namespace sorvanta::X, and everything else the file compiles
# has internal linkage.
#
#   cmake -DNM=<nm> -DSOURCES=<isa>=<file>|... -DOBJECTS=<object>|... -P IsaSymbols.cmake
#
# SOURCES names each file built for another instruction set with that set's namespace, OBJECTS
# the objects to look among (a whole library's will do). Without either, the build has no such
# files (portable kernels, MSVC, other processors) and the check reports itself skipped.

string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" objects "${OBJECTS}")
if(NOT sources)
    message("[  SKIPPED ] no file of this build is compiled for another instruction set")
    return()
endif()
if(NOT NM)
    message("[  SKIPPED ] no nm for this toolchain")
    return()
endif()

# Emitted by the compilers themselves, the same in every file and free of vector code: the
# unwinder's pointer to the personality routine, and clang's call of std::terminate.
set(compiler_symbols "^(DW\\.ref\\.__gxx_personality_[a-z0-9]+|__clang_call_terminate)$")

set(problems "")
set(checked 0)
foreach(entry IN LISTS sources)
    string(REGEX MATCH "^([a-z0-9_]+)=(.+)$" _ "${entry}")
    set(isa "${CMAKE_MATCH_1}")
    set(file "${CMAKE_MATCH_2}")
    set(object "")
    # The file is named by its path under its library's folder (engine/ChorusRunsAvx2.cpp under
    # dsp/) or the project's (editor/LightShadingAvx2.cpp); its object's path ends in the same
    # folders and name.
    foreach(candidate IN LISTS objects)
        foreach(suffix IN ITEMS ".o" ".obj")
            string(LENGTH "/${file}${suffix}" tail_length)
            string(LENGTH "${candidate}" candidate_length)
            if(candidate_length GREATER tail_length)
                math(EXPR tail_start "${candidate_length} - ${tail_length}")
                string(SUBSTRING "${candidate}" ${tail_start} -1 tail)
                if(tail STREQUAL "/${file}${suffix}")
                    set(object "${candidate}")
                endif()
            endif()
        endforeach()
    endforeach()
    if(NOT object)
        string(APPEND problems "\n  ${file}: no object among those given")
        continue()
    endif()

    execute_process(COMMAND "${NM}" -C --defined-only --extern-only "${object}"
                    OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${object}: ${error}")
    endif()
    # Brackets would hold list elements together (as in "double (*) [4]"): out of the way
    # while the listing is split into lines.
    string(REPLACE "[" "@LB@" listing "${listing}")
    string(REPLACE "]" "@RB@" listing "${listing}")
    string(REPLACE ";" "@SC@" listing "${listing}")
    string(REGEX MATCHALL "[^\n]+" lines "${listing}")
    set(entries 0)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
            continue()
        endif()
        set(type "${CMAKE_MATCH_1}")
        set(symbol "${CMAKE_MATCH_2}")
        string(REPLACE "@LB@" "[" symbol "${symbol}")
        string(REPLACE "@RB@" "]" symbol "${symbol}")
        string(REPLACE "@SC@" ";" symbol "${symbol}")
        if(symbol MATCHES "^sorvanta::${isa}::")
            math(EXPR entries "${entries} + 1")
        elseif(NOT symbol MATCHES "${compiler_symbols}")
            string(APPEND problems "\n  ${file} (${isa}): ${type} ${symbol}")
        endif()
    endforeach()
    if(entries EQUAL 0)
        string(APPEND problems "\n  ${file}: no entry point in namespace sorvanta::${isa}")
    endif()
    math(EXPR checked "${checked} + 1")
endforeach()

if(problems)
    message(FATAL_ERROR "Symbols of instruction-set files that the linker could pick for other code "
                        "(give them internal linkage, or move entry points into sorvanta::<isa>):${problems}")
endif()
message("${checked} instruction-set objects define only their entry points")
