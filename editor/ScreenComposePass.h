#pragma once

// The lit part of a screen frame, built twice: for the baseline instruction set
// (ScreenLayers.cpp) and for AVX2 (ScreenComposeAvx2.cpp), which runs the same expressions on
// eight lanes. Each byte goes through the same operations in the same order either way, so the
// pictures are the same. Everything here has internal linkage and calls no inline function of
// another header, so the AVX2 file's code can never stand in for the baseline's. Private to the
// editor.

#include <cmath>
#include <cstring>

namespace sorvanta
{
// One frame to compose: the two still layers it blends, the light field's grid of cells, and
// where each pixel column (and row) falls among the cells. Pictures of 3 bytes a pixel.
struct LitFrame
{
    const unsigned char* lower;
    const unsigned char* upper;
    unsigned char* output;
    int lineStride; // bytes from one line to the next, the same in all three pictures
    int size;       // pixels a side
    float blend;    // of the upper layer over the lower
    double radius;  // the disc's, in pixels
    const float* grid;
    int valuesPerCell;
    int gridCells;
    const int* gridIndex;
    const float* gridFraction;
    int colourOfByte[3];        // the light field's colour (red, green, blue) of a pixel's bytes
    const float* byteDither[2]; // per byte of an even and of an odd line: the ordered 2 x 2 dither
    float* rowValues;          // room for a line of cells' values
    float* byteMultiplier;     // room for a line's multipliers and additions: a value per
                               // byte, and one more
    float* byteAddition;
};

namespace
{
    inline int largerOf (int a, int b) noexcept { return a < b ? b : a; }
    inline int smallerOf (int a, int b) noexcept { return b < a ? b : a; }
    inline double magnitude (double x) noexcept { return x < 0.0 ? -x : x; }

    // Pixels [first, end) of a line: the multiplier and the addition of each of their bytes,
    // between the values of the pixel's cell and of the next cell (values holds a line of cells,
    // valuesPerCell apiece). A cell's values and their differences are taken once for the run of
    // pixels it spans. Where the compiler has vector types, a pixel's three bytes go through the
    // same operations side by side in one register, which writes a fourth value that the next
    // pixel writes over (the lines' rooms hold a value more than a line's bytes).
#if defined(__GNUC__)
    typedef float FourLanes __attribute__ ((vector_size (16)));
#else
    typedef float FourLanes[4];
#endif

    inline void interpolateBytes (const LitFrame& f, const float* values, int first, int end) noexcept
    {
        const int V = f.valuesPerCell;
        int cell = -1;
        FourLanes mulLeft {}, mulStep {}, addLeft {}, addStep {};
        for (int x = first; x < end; ++x)
        {
            if (f.gridIndex[x] != cell)
            {
                cell = f.gridIndex[x];
                for (int r = 0; r < 3; ++r)
                {
                    const int m = cell * V + f.colourOfByte[r];
                    mulLeft[r] = values[m];
                    mulStep[r] = values[m + V] - values[m];
                    addLeft[r] = values[m + 3];
                    addStep[r] = values[m + V + 3] - values[m + 3];
                }
            }
            const float fx = f.gridFraction[x];
#if defined(__GNUC__)
            const FourLanes mul = mulLeft + mulStep * fx;
            const FourLanes add = addLeft + addStep * fx;
            std::memcpy (f.byteMultiplier + 3 * x, &mul, sizeof (mul));
            std::memcpy (f.byteAddition + 3 * x, &add, sizeof (add));
#else
            for (int r = 0; r < 3; ++r)
            {
                f.byteMultiplier[3 * x + r] = mulLeft[r] + mulStep[r] * fx;
                f.byteAddition[3 * x + r] = addLeft[r] + addStep[r] * fx;
            }
#endif
        }
    }

    // Each line: the lower layer; across the disc, the layers blended, lit by the light field
    // interpolated to the pixel, plus an ordered 2 x 2 dither, limited to a byte.
    inline void composeLitFrame (const LitFrame& f) noexcept
    {
        const int N = f.size;
        const int V = f.valuesPerCell;
        const double R = f.radius;
        const double half = N / 2.0;
        const size_t rowBytes = (size_t) N * 3;

        for (int j = 0; j < N; ++j)
        {
            unsigned char* dst = f.output + (size_t) j * (size_t) f.lineStride;
            const unsigned char* loRow = f.lower + (size_t) j * (size_t) f.lineStride;

            const double dy = j + 0.5 - half;
            if (magnitude (dy) >= R)
            {
                std::memcpy (dst, loRow, rowBytes);
                continue;
            }

            // The lower layer beside the disc; across it, every byte is worked out below.
            const double w = std::sqrt (R * R - dy * dy);
            const int E = largerOf ((int) (half - w), 0);
            const int C = smallerOf ((int) (w + half) + 1, N - 1);
            std::memcpy (dst, loRow, (size_t) E * 3);
            std::memcpy (dst + (size_t) C * 3, loRow + (size_t) C * 3, (size_t) (N - C) * 3);

            // The light field's values of this line of pixels, interpolated between two lines of
            // cells, for the cells the disc spans here.
            const int cellRow = f.gridIndex[j];
            const float fy = f.gridFraction[j];
            const float* above = f.grid + (size_t) cellRow * (size_t) (f.gridCells * V);
            const float* below = above + f.gridCells * V;
            const int firstCell = f.gridIndex[E];
            const int lastCell = smallerOf (f.gridIndex[C] + 1, f.gridCells - 1);
            float* values = f.rowValues;
            for (int k = firstCell * V; k < (lastCell + 1) * V; ++k)
                values[k] = above[k] + (below[k] - above[k]) * fy;

            // Per byte: its multiplier and addition, interpolated between its cell and the next
            // one; then one straight pass that applies them to the blended layers.
            interpolateBytes (f, values, E, C);
            const float* mul = f.byteMultiplier;
            const float* add = f.byteAddition;

            const unsigned char* upRow = f.upper + (size_t) j * (size_t) f.lineStride;
            const float* rowDither = f.byteDither[j & 1];
            const float b = f.blend;
            for (int k = E * 3; k < C * 3; ++k)
            {
                const float l = loRow[k];
                const float value = (l + ((float) upRow[k] - l) * b) * mul[k] + add[k] + rowDither[k];
                // Limiting before the truncation gives the same byte as after it, without branches.
                const float limited = value < 0.0f ? 0.0f : (255.0f < value ? 255.0f : value);
                dst[k] = (unsigned char) (int) limited;
            }
        }
    }
} // namespace
} // namespace sorvanta
