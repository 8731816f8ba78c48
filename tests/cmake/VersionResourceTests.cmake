# The Windows version resource of every module, as the framework's juceaide writes it from the
# plug-in's settings. Only Windows compiles the resource, but its text can be checked anywhere.
#   cmake -DJUCEAIDE=<juceaide> -DINFO_FILE=<the plug-in's info file> -DWORK=<folder> -P VersionResourceTests.cmake
cmake_minimum_required(VERSION 3.22)

file(MAKE_DIRECTORY "${WORK}")
set(rc "${WORK}/Sorvanta_resources.rc")
execute_process(COMMAND "${JUCEAIDE}" rcfile "${INFO_FILE}" "${rc}" COMMAND_ERROR_IS_FATAL ANY)
file(READ "${rc}" text)

set(expected
    "FILEVERSION  1,1,0,0"
    "VALUE \"CompanyName\",  \"Narvo\\0\""
    "VALUE \"FileDescription\",  \"Sorvanta\\0\""
    "VALUE \"FileVersion\",  \"1.1.0\\0\""
    "VALUE \"ProductName\",  \"Sorvanta\\0\""
    "VALUE \"ProductVersion\",  \"1.1.0\\0\"")
set(missing "")
foreach(line IN LISTS expected)
    string(FIND "${text}" "${line}" at)
    if(at EQUAL -1)
        string(APPEND missing "\n  ${line}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "version resource lacks:${missing}\n--- ${rc}:\n${text}")
endif()
message(STATUS "version resource: ${rc} carries the plug-in's identity")
