# The hardening every Debian package is built with (dpkg-buildflags with hardening=+all): stack
# protector, fortified libc calls, position-independent executables, read-only relocations
# and immediate binding. Applies to everything compiled after this file is included, the
# framework and the plug-in included. Off for sanitizer builds (the sanitizers replace the libc
# functions that fortification checks) and where the toolchain is not GCC or Clang on Linux.
# The package command (scripts/package.sh) turns it on; development and test builds leave it off
# until the test machines' compiler caches hold the hardened framework (it recompiles everything).
option(SORVANTA_HARDENING "Build with Debian's hardening flags (Linux, GCC or Clang)" OFF)

if(SORVANTA_HARDENING AND NOT SORVANTA_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES C CXX)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortification needs the optimiser; a debug build goes without it.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
