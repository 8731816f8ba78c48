# Every output sample must come out bit for bit the same on every machine and from every
# compiler: each product and each sum rounded on its own, as the code writes it. Wherever the
# target has fused multiply-add instructions, compilers fuse `a * b + c` unless told not to:
# GCC for arm64 by default (-ffp-contract=fast), clang and Apple clang within an expression
# (-ffp-contract=on), and either on x86-64 once FMA is enabled (-march=haswell or later,
# -mfma). There contraction is switched off for everything compiled after this file is included:
# our libraries, tests and tools, and the framework's code compiled into them, whose parameter
# and sample conversions lie on the audio path too (the plug-in wrappers, the renderer's host
# side). Fused multiply-adds the code asks for by name (std::fma, intrinsics) stay fused.
# The baseline x86-64 instruction set has no such instruction, so plain x86-64 builds are left as
# they are (their targets on the audio path, whose files may enable FMA, set the same flags
# themselves). A universal macOS build has arm64 among its architectures, so it counts as having
# FMA. MSVC contracts only under /fp:contract or /fp:fast; the targets name /fp:precise.
if(NOT MSVC)
    include(CheckCXXSourceCompiles)
    # Asked again at every configure: compiler flags given on the command line can change it.
    unset(SORVANTA_TARGET_HAS_NO_FMA CACHE)
    check_cxx_source_compiles([[
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(__aarch64__) || defined(__arm64__)
#error the target has fused multiply-add instructions
#endif
int main() { return 0; }
]] SORVANTA_TARGET_HAS_NO_FMA)
    if(NOT SORVANTA_TARGET_HAS_NO_FMA)
        add_compile_options(-ffp-contract=off -fno-fast-math)
    endif()
endif()
