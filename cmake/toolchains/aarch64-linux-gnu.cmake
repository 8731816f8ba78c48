# 64-bit ARM Linux binaries from Debian's cross compilers, run here under qemu's user-mode
# emulator (package qemu-user-static), which ctest and the test discovery use through
# CMAKE_CROSSCOMPILING_EMULATOR.
#   GCC:   package g++-aarch64-linux-gnu (the default)
#   clang: -DSORVANTA_CROSS_CLANG=ON, Debian's clang targeting aarch64-linux-gnu with the same
#          cross C library and libstdc++
# Libraries come from two places: the cross compiler's own root /usr/aarch64-linux-gnu (C and C++
# runtime), and, for a build of the whole plug-in, Debian's arm64 packages installed through
# multiarch (/usr/lib/aarch64-linux-gnu, headers in /usr/include), which scripts/arm64-check.sh
# sets up.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(SORVANTA_CROSS_CLANG OFF CACHE BOOL "Cross-compile with clang instead of GCC")
if(SORVANTA_CROSS_CLANG)
    set(CMAKE_C_COMPILER clang)
    set(CMAKE_CXX_COMPILER clang++)
    set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
    set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
else()
    set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
    set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
    # GCC notes on every std::pair passed by value that GCC 10 changed how it passes them; the
    # whole build uses one compiler, so nothing is passed across that change.
    set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
endif()

# The compiler's root and the multiarch folders of the machine itself; programs (cmake's own
# helpers, pkg-config) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages such as a cross-built GoogleTest live outside those roots (CMAKE_PREFIX_PATH).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config answers for arm64: only the arm64 multiarch folder and the architecture-free one.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Programs run under qemu with one arm64 C library, the machine's own or the cross root's (the
# script says why), chosen each time they run: the arm64 libraries may arrive after configuring.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../scripts/run-arm64.sh")
