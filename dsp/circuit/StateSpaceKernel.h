#pragma once

namespace sorvanta {

// Matrix-vector product behind every circuit step.
//
// The matrix is stored column by column with its rows padded to a multiple of four, so that all
// rows can be accumulated at once in vector registers. Each row still sums its columns in column
// order starting from zero, exactly as a plain row-by-row loop would, so every instruction set
// yields bit-identical results (this is also why no variant may use fused multiply-adds).
//
// packed:  columns x paddedRows doubles, element (row r, column c) at packed[c * paddedRows + r]
// vector:  columns doubles
// result:  paddedRows doubles, overwritten; may be the vector itself where
//          stateSpaceKernelWorksInPlace() says so (those kernels read the whole vector first)
using StateSpaceKernel = void (*)(const double* packed, const double* vector, int columns,
                                  int paddedRows, double* result);

// Two independent products at once, one per stereo channel. Each product is a long chain of
// dependent additions (column order is fixed), so a single step waits on adder latency;
// interleaving two chains fills those waits. Each result is bit-identical to the single kernel's.
using StateSpacePairKernel = void (*)(const double* packedA, const double* vectorA, double* resultA,
                                      const double* packedB, const double* vectorB, double* resultB,
                                      int columns, int paddedRows);

enum class KernelIsa
{
    portable, // plain C++ loops, no vector extensions: what any compiler builds
    baseline, // 128-bit vectors of the target's baseline instruction set (SSE2, NEON)
    avx2,     // 256-bit vectors, x86-64 only, chosen at run time when the processor has them
    avx512    // 512-bit vectors (AVX-512F), x86-64 only, likewise
};

inline constexpr KernelIsa allKernelIsas[] = {KernelIsa::portable, KernelIsa::baseline, KernelIsa::avx2,
                                              KernelIsa::avx512};

const char* kernelIsaName(KernelIsa isa) noexcept;

constexpr int kernelRowGroup = 4;

constexpr int padRows(int rows) noexcept
{
    return (rows + kernelRowGroup - 1) / kernelRowGroup * kernelRowGroup;
}

// True when this build contains the variant and the processor can run it.
bool kernelIsaAvailable(KernelIsa isa) noexcept;

// The variant circuits take unless told otherwise: AVX2 where the processor has it, otherwise
// the baseline vectors (AVX-512 only when chosen, see the definition for why).
KernelIsa bestKernelIsa() noexcept;

// The variant that circuits compiled from now on use: bestKernelIsa() unless overridden. The
// override exists so that one test program can run every engine path with every variant the
// processor can execute; it returns false, and leaves the choice alone, for one it cannot.
// Not for the audio thread: set it before preparing.
KernelIsa defaultKernelIsa() noexcept;
bool setDefaultKernelIsa(KernelIsa isa) noexcept;
void clearDefaultKernelIsa() noexcept;

// A kernel for this size and variant; falls back to the portable variant when the requested one
// is not available. Sizes up to 16 x 16 get kernels unrolled for their exact shape.
// True when the kernels for this size may write their result over their vector: the fixed-size
// ones, which hold every sum in registers until the end. The others accumulate in the result.
bool stateSpaceKernelWorksInPlace(int paddedRows, int columns) noexcept;

StateSpaceKernel selectStateSpaceKernel(int paddedRows, int columns, KernelIsa isa) noexcept;
StateSpacePairKernel selectStateSpacePairKernel(int paddedRows, int columns, KernelIsa isa) noexcept;

} // namespace sorvanta
