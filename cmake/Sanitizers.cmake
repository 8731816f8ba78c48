# SORVANTA_SANITIZE: a -fsanitize list for a checking build, for example "address,undefined"
# or "thread". Applies to everything compiled, the framework included, so that the sanitizer
# sees both sides of every call. Line tables only (-g1): enough for the reports, and full debug
# information makes the framework's large files far slower to build. Empty for normal builds.
set(SORVANTA_SANITIZE "" CACHE STRING "Sanitizers for a checking build (-fsanitize list)")

if(SORVANTA_SANITIZE AND MSVC)
    message(FATAL_ERROR "SORVANTA_SANITIZE takes GCC or Clang sanitizer names; not for MSVC")
endif()
if(SORVANTA_SANITIZE)
    add_compile_options(-fsanitize=${SORVANTA_SANITIZE} -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=${SORVANTA_SANITIZE})
    if(SORVANTA_SANITIZE MATCHES "undefined")
        # Every finding fails the run instead of scrolling past.
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()
