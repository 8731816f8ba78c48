# Use ccache when it is installed: rebuilding the framework costs minutes, a cache hit seconds.
find_program(SORVANTA_CCACHE ccache)
if(SORVANTA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${SORVANTA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${SORVANTA_CCACHE}")
endif()
