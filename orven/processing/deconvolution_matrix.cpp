#include "processing/deconvolution_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven {
namespace {

// The O(N³) products are formed tile by tile: a tile of TileRows × TileCols elements is a sum
// of outer products of packed columns, kept in registers while the sum runs over the depth.
constexpr int TileRows = 4;
constexpr int TileCols = 8;
using Tile = double[TileRows][TileCols];

// Four doubles in one register; the second type reads and writes them at any address.
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
typedef double AnyLanes __attribute__((vector_size(4 * sizeof(double)), aligned(8), may_alias));

// tile[r][c] = Σ_p a[p·aStride + r] · b[p·TileCols + c] for p < depth. Built for two
// instruction sets; the loader picks the one the processor has.
__attribute__((target_clones("avx2", "default"))) void
multiplyTile(int depth, const double *a, int aStride, const double *b, Tile &tile) {
    Lanes c00{}, c01{}, c10{}, c11{}, c20{}, c21{}, c30{}, c31{};
    for (int p = 0; p < depth; ++p) {
        const Lanes b0 = *reinterpret_cast<const AnyLanes *>(b);
        const Lanes b1 = *reinterpret_cast<const AnyLanes *>(b + 4);
        c00 += a[0] * b0;
        c01 += a[0] * b1;
        c10 += a[1] * b0;
        c11 += a[1] * b1;
        c20 += a[2] * b0;
        c21 += a[2] * b1;
        c30 += a[3] * b0;
        c31 += a[3] * b1;
        a += aStride;
        b += TileCols;
    }
    *reinterpret_cast<AnyLanes *>(tile[0]) = c00;
    *reinterpret_cast<AnyLanes *>(tile[0] + 4) = c01;
    *reinterpret_cast<AnyLanes *>(tile[1]) = c10;
    *reinterpret_cast<AnyLanes *>(tile[1] + 4) = c11;
    *reinterpret_cast<AnyLanes *>(tile[2]) = c20;
    *reinterpret_cast<AnyLanes *>(tile[2] + 4) = c21;
    *reinterpret_cast<AnyLanes *>(tile[3]) = c30;
    *reinterpret_cast<AnyLanes *>(tile[3] + 4) = c31;
}

// Adds the tile to rows first … first+3 (those below `order`), columns column … column+7 of the
// padded rows (the padding columns receive zeros).
void addTile(SquareMatrix &m, int first, int column, const Tile &tile) {
    for (int r = 0; r < TileRows && first + r < m.order(); ++r) {
        double *row = m[first + r] + column;
        for (int c = 0; c < TileCols; ++c)
            row[c] += tile[r][c];
    }
}

bool allZero(const double *x, size_t count) {
    return std::all_of(x, x + count, [](double v) { return v == 0; });
}

} // namespace

double Dot(const double *x, const double *y, int count) {
    double sum = 0;
    for (int j = 0; j < count; ++j)
        sum += x[j] * y[j];
    return sum;
}

void AddScaled(double f, const double *x, double *y, int count) {
    for (int j = 0; j < count; ++j)
        y[j] += f * x[j];
}

SquareMatrix::SquareMatrix(int order)
    : m_order(order), m_storage(static_cast<size_t>(order) * paddedOrder(order), 0.0),
      m_rows(static_cast<size_t>(order)) {
    for (int i = 0; i < order; ++i)
        m_rows[static_cast<size_t>(i)] =
            m_storage.data() + static_cast<size_t>(i) * paddedOrder(order);
}

void SquareMatrix::copyFrom(const SquareMatrix &other) {
    for (int i = 0; i < m_order; ++i)
        std::copy(other[i], other[i] + paddedOrder(m_order), (*this)[i]);
}

void SquareMatrix::fill(double value) {
    for (int i = 0; i < m_order; ++i)
        std::fill((*this)[i], (*this)[i] + m_order, value);
}

bool Gram(const SquareMatrix &w, SquareMatrix &a, SquareMatrix &scratch,
          const StepProgress &progress) {
    const int n = w.order();
    const int slices = SquareMatrix::paddedOrder(n) / TileCols;
    // Column slice s of w, rows 0 … n−1, as n groups of TileCols contiguous values.
    double *packed = scratch.storage();
    const auto slice = [&](int s, int row) {
        return packed + (static_cast<size_t>(s) * n + row) * TileCols;
    };
    for (int p = 0; p < n; ++p)
        for (int s = 0; s < slices; ++s)
            std::copy(w[p] + s * TileCols, w[p] + (s + 1) * TileCols, slice(s, p));

    // Only tiles on and above the diagonal are formed; the depth is cut into runs that keep a
    // slice in the first-level cache while a block of column slices streams past it. A run of
    // a slice that holds only zeros (a response that vanishes far from its centre) adds nothing
    // and is passed over.
    constexpr int BlockSlices = 32;
    constexpr int Depth = 256;
    const int runs = (n + Depth - 1) / Depth;
    std::vector<char> zero(static_cast<size_t>(slices) * runs);
    for (int s = 0; s < slices; ++s)
        for (int r = 0; r < runs; ++r)
            zero[static_cast<size_t>(s) * runs + r] =
                allZero(slice(s, r * Depth),
                        static_cast<size_t>(std::min(Depth, n - r * Depth)) * TileCols);
    const auto zeroRun = [&](int s, int pc) {
        return zero[static_cast<size_t>(s) * runs + pc / Depth];
    };
    a.fill(0.0);
    const double total = static_cast<double>(n) * n;
    for (int lb = 0; lb < slices; lb += BlockSlices) {
        const int le = std::min(lb + BlockSlices, slices);
        const double before = std::pow(std::min(lb * TileCols, n), 2);
        const double block = std::pow(std::min(le * TileCols, n), 2) - before;
        for (int pc = 0; pc < n; pc += Depth) {
            const int depth = std::min(Depth, n - pc);
            for (int ks = 0; ks < le; ++ks) {
                if (zeroRun(ks, pc))
                    continue;
                for (int k0 = ks * TileCols; k0 < std::min((ks + 1) * TileCols, n);
                     k0 += TileRows) {
                    const double *pa = slice(ks, pc) + (k0 - ks * TileCols);
                    for (int ls = std::max(lb, ks); ls < le; ++ls) {
                        if (zeroRun(ls, pc))
                            continue;
                        Tile tile;
                        multiplyTile(depth, pa, TileCols, slice(ls, pc), tile);
                        addTile(a, k0, ls * TileCols, tile);
                    }
                }
            }
            if (progress && !progress((before + block * (pc + depth) / n) / total))
                return false;
        }
    }
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            a[i][j] = a[j][i];
    return true;
}

void AddSmoothnessPenalty(SquareMatrix &a, const double *e, double alpha) {
    for (int k = 1; k + 1 < a.order(); ++k) {
        const double left = 1.0 / (e[k] - e[k - 1]);
        const double right = 1.0 / (e[k + 1] - e[k]);
        const double d[3] = {left, -(left + right), right};
        const double weight = alpha * right;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[k - 1 + r][k - 1 + c] += weight * d[r] * d[c];
    }
}

std::optional<LogDeterminant> Log10Determinant(SquareMatrix &a, const StepProgress &progress) {
    // Small beside the largest element, as the module's rule has it.
    double largest = 0;
    for (int i = 0; i < a.order(); ++i)
        for (int j = 0; j < a.order(); ++j)
            largest = std::max(largest, std::fabs(a[i][j]));
    const double negligible = 1e-14 * largest;
    // Columns are eliminated in panels: within a panel column by column, then the rest of the
    // matrix at once by tiles. The multipliers are kept where the eliminated elements were, so
    // that a row exchange carries them along with its row.
    constexpr int Panel = 64;
    const int n = a.order();
    double **rows = a.rows();
    const LogDeterminant singular{-std::numeric_limits<long double>::infinity(), 0};
    LogDeterminant result;
    std::vector<double> packedU(static_cast<size_t>(Panel) * SquareMatrix::paddedOrder(n));
    double packedL[Panel * TileRows];
    std::vector<char> zeroU(static_cast<size_t>(SquareMatrix::paddedOrder(n) / TileCols));

    for (int k0 = 0; k0 < n; k0 += Panel) {
        if (progress && !progress(static_cast<double>(k0) / n))
            return std::nullopt;
        const int k1 = std::min(k0 + Panel, n);
        for (int k = k0; k < k1; ++k) {
            if (k + 1 < n && std::fabs(rows[k][k]) < negligible) {
                int i = k + 1;
                while (i < n && !(std::fabs(rows[i][k]) > negligible))
                    ++i;
                if (i == n)
                    return singular;
                std::swap(rows[k], rows[i]);
                result.sign = -result.sign;
            }
            const double pivot = rows[k][k];
            for (int j = k + 1; j < n; ++j) {
                double *row = rows[j];
                const double f = std::fabs(row[k]) > negligible ? -row[k] / pivot : 0.0;
                row[k] = f;
                if (f != 0)
                    AddScaled(f, rows[k] + k + 1, row + k + 1, k1 - k - 1);
            }
            result.log10Abs += std::log10(std::fabs(static_cast<long double>(pivot)));
            if (pivot == 0)
                return singular;
            if (pivot < 0)
                result.sign = -result.sign;
        }
        if (k1 == n)
            break;

        // The panel's rows beyond the panel: forward substitution with its multipliers.
        for (int k = k0 + 1; k < k1; ++k)
            for (int p = k0; p < k; ++p)
                if (rows[k][p] != 0)
                    AddScaled(rows[k][p], rows[p] + k1, rows[k] + k1, n - k1);

        // The rows below the panel: row j += Σ_p multiplier(j, p) · row p, beyond the panel.
        // Blocks of zero multipliers or zero row parts (outside the band of a banded matrix)
        // change nothing and are passed over.
        const int depth = k1 - k0;
        const int slices = (SquareMatrix::paddedOrder(n) - k1) / TileCols;
        const auto packedSlice = [&](int s) {
            return packedU.data() + static_cast<size_t>(s) * depth * TileCols;
        };
        for (int s = 0; s < slices; ++s) {
            for (int p = 0; p < depth; ++p)
                std::copy(rows[k0 + p] + k1 + s * TileCols, rows[k0 + p] + k1 + (s + 1) * TileCols,
                          packedSlice(s) + p * TileCols);
            zeroU[static_cast<size_t>(s)] =
                allZero(packedSlice(s), static_cast<size_t>(depth) * TileCols);
        }
        for (int j0 = k1; j0 < n; j0 += TileRows) {
            for (int p = 0; p < depth; ++p)
                for (int r = 0; r < TileRows; ++r)
                    packedL[p * TileRows + r] = j0 + r < n ? rows[j0 + r][k0 + p] : 0.0;
            if (allZero(packedL, static_cast<size_t>(depth) * TileRows))
                continue;
            for (int s = 0; s < slices; ++s) {
                if (zeroU[static_cast<size_t>(s)])
                    continue;
                Tile tile;
                multiplyTile(depth, packedL, TileRows, packedSlice(s), tile);
                addTile(a, j0, k1 + s * TileCols, tile);
            }
        }
    }
    return result;
}

} // namespace orven
