# The hardening every Debian package is built with (dpkg-buildflags with hardening=+all): stack
# protector, fortified libc calls, position-independent executables, read-only relocations
# and immediate binding; and the two that newer Debian releases add on x86-64: stack clash
# protection and control-flow protection. The latter's markers are compiled in, but a binary
# carries the protection only where the C library's start files do too: Debian 12's (crti.o,
# crtn.o) do not, so the linker drops it there, and tests/install/hardening-check.sh does not
# ask for it. Applies to everything compiled after this file is included, the framework and
# the plug-in included. Off for sanitizer builds (the sanitizers replace the libc
# functions that fortification checks) and where the toolchain is not GCC or Clang on Linux.
# On by default, so what the tests and benchmarks measure is what ships; switching it recompiles
# everything, the framework included.
option(SORVANTA_HARDENING "Build with Debian's hardening flags (Linux, GCC or Clang)" ON)

if(SORVANTA_HARDENING AND NOT SORVANTA_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES C CXX)
    # Stack clash protection where the compiler has it for the target (clang 14 only for x86-64,
    # not for arm64).
    # (clang only warns that it ignores the flag, hence -Werror for the check.)
    include(CheckCXXCompilerFlag)
    include(CMakePushCheckState)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_FLAGS -Werror)
    check_cxx_compiler_flag(-fstack-clash-protection SORVANTA_HAS_STACK_CLASH_PROTECTION)
    cmake_pop_check_state()
    set(stack_clash_protection "")
    if(SORVANTA_HAS_STACK_CLASH_PROTECTION)
        set(stack_clash_protection -fstack-clash-protection)
    endif()
    add_compile_options(-fstack-protector-strong ${stack_clash_protection} -Wformat -Werror=format-security)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
        add_compile_options(-fcf-protection)
    endif()
    # Fortification needs the optimiser; a debug build goes without it.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
