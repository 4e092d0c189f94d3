// Eigenvalues in an interval of a symmetric tridiagonal matrix by bisection, and their
// eigenvectors by inverse iteration, block by block between negligible sub-diagonal elements.
#include "linalg.h"
#include "ordering.h"
#include "sturm.h"

#include <cmath>
#include <memory>
#include <new>

namespace linalg {
namespace {

constexpr int maxInverseIterations = 5;

// The work vectors of one call, each of n elements.
struct Work {
    explicit Work(int n)
        : values(new (std::nothrow) double[7 * static_cast<std::size_t>(n)]),
          interchanged(new (std::nothrow) bool[n]) {
        if (ok()) {
            double *next = values.get();
            for (double **v : {&upper, &lower, &bounds, &multipliers, &iterate, &x, &wu}) {
                *v = next;
                next += n;
            }
        }
    }
    bool ok() const { return values && interchanged; }

    std::unique_ptr<double[]> values;
    std::unique_ptr<bool[]> interchanged;
    // The factors of T − x·I with interchanges: pivots, first and second super-diagonal, and the
    // multipliers; the iterate; the bisection's upper and lower bounds, indexed by rank − 1.
    double *upper = nullptr, *lower = nullptr, *bounds = nullptr, *multipliers = nullptr,
           *iterate = nullptr, *x = nullptr, *wu = nullptr;
};

// A block of rows p..q (0-based, inclusive) with no negligible sub-diagonal element.
struct Block {
    int p;
    int q;
    int size() const { return q - p + 1; }
};

struct Problem {
    const double *c;
    const double *b;
    const double *beta;
    double lb;
    double ub;
    double eps1;
    double macheps;
};

// Bisection for the eigenvalues of ranks m1..m2 of the block (1-based, counted from below),
// left in work.x[rank − 1]; earlier bisections narrow the intervals of later ones.
void bisect(const Problem &t, Block block, int m1, int m2, Work &work) {
    double *x = work.x;
    double *wu = work.wu;
    auto count = [&](double lambda) {
        return sturmCount(block.p, block.q, t.c, t.beta, lambda, t.macheps);
    };
    double x0 = t.ub;
    for (int i = m1; i <= m2; ++i) {
        x[i - 1] = t.ub;
        wu[i - 1] = t.lb;
    }
    for (int k = m2; k >= m1; --k) {
        double xu = t.lb;
        for (int i = k; i >= m1; --i) {
            if (xu < wu[i - 1]) {
                xu = wu[i - 1];
                break;
            }
        }
        if (x0 > x[k - 1])
            x0 = x[k - 1];
        for (double x1 = (xu + x0) / 2;
             x0 - xu > 2 * t.macheps * (std::fabs(xu) + std::fabs(x0)) + t.eps1;
             x1 = (xu + x0) / 2) {
            const int s = count(x1);
            if (s < k) {
                if (s < m1) {
                    xu = wu[m1 - 1] = x1;
                } else {
                    xu = wu[s] = x1;
                    if (x[s - 1] > x1)
                        x[s - 1] = x1;
                }
            } else {
                x0 = x1;
            }
        }
        x[k - 1] = (x0 + xu) / 2;
    }
}

// Gaussian elimination with interchanges of T − x1·I over the block; a zero last pivot is
// replaced by eps3.
void factorise(const Problem &t, Block block, double x1, double eps3, Work &work) {
    const int p = block.p;
    const int q = block.q;
    double u = t.c[p] - x1;
    double v = t.b[p + 1];
    for (int i = p + 1; i <= q; ++i) {
        const double bi = t.b[i];
        work.interchanged[i] = std::fabs(bi) >= std::fabs(u);
        if (work.interchanged[i]) {
            const double xu = u / bi;
            work.multipliers[i] = xu;
            work.upper[i - 1] = bi;
            work.lower[i - 1] = t.c[i] - x1;
            work.bounds[i - 1] = i != q ? t.b[i + 1] : 0;
            u = v - xu * work.lower[i - 1];
            v = -xu * work.bounds[i - 1];
        } else {
            const double xu = bi / u;
            work.multipliers[i] = xu;
            work.upper[i - 1] = u;
            work.lower[i - 1] = v;
            work.bounds[i - 1] = 0;
            u = t.c[i] - x1 - xu * v;
            if (i != q)
                v = t.b[i + 1];
        }
    }
    work.upper[q] = u != 0 ? u : eps3;
    work.lower[q] = 0;
    work.bounds[q] = 0;
}

void backSubstitute(Block block, Work &work) {
    double *z = work.iterate;
    double u = 0;
    double v = 0;
    for (int i = block.q; i >= block.p; --i) {
        z[i] = (z[i] - u * work.lower[i] - v * work.bounds[i]) / work.upper[i];
        v = u;
        u = z[i];
    }
}

void forwardSubstitute(Block block, Work &work) {
    double *z = work.iterate;
    for (int i = block.p + 1; i <= block.q; ++i) {
        if (work.interchanged[i]) {
            const double u = z[i - 1];
            z[i - 1] = z[i];
            z[i] = u - work.multipliers[i] * z[i];
        } else {
            z[i] -= work.multipliers[i] * z[i - 1];
        }
    }
}

// Removes from the iterate its components along the given rows. The rows hold accepted
// iterates, which are not of unit length, so each projection divides by the row's own square.
void orthogonalise(Block block, double *const *rows, int count, Work &work) {
    double *z = work.iterate;
    for (int j = 0; j < count; ++j) {
        const double *row = rows[j];
        double along = 0;
        double square = 0;
        for (int i = block.p; i <= block.q; ++i) {
            along += z[i] * row[i];
            square += row[i] * row[i];
        }
        const double factor = along / square;
        for (int i = block.p; i <= block.q; ++i)
            z[i] -= factor * row[i];
    }
}

// The iterate z is an eigenvector as far as the value x it was iterated with allows:
// Σ|((T − x·I)·z)_i| over the block is within four times the distance of x from the eigenvalue
// (half the last bisection interval, plus the amount by which x was raised above the root) and
// the rounding eps3 of Σ|z_i|. The start vector is so large that an iterate may reach
// Σ|z| ≥ 1 after too little growth, in long blocks with many close roots where the
// orthogonalisation takes most of the growth away; such an iterate goes through another
// iteration.
bool converged(const Problem &t, Block block, double root, double x, double sum, double eps3,
               const Work &work) {
    const double *z = work.iterate;
    double residual = 0;
    for (int i = block.p; i <= block.q; ++i) {
        double r = (t.c[i] - x) * z[i];
        if (i > block.p)
            r += t.b[i] * z[i - 1];
        if (i < block.q)
            r += t.b[i + 1] * z[i + 1];
        residual += std::fabs(r);
    }
    const double distance = 2 * t.macheps * std::fabs(root) + t.eps1 / 2 + (x - root);
    return residual <= 4 * (distance + eps3) * sum;
}

// Eigenvalues and eigenvectors of one block with more than one row; appends them at root[r],
// vec[r] and advances r. False when an eigenvector was not accepted within the iteration limit.
bool solveBlock(const Problem &t, int n, Block block, double *root, double **vec, int &r,
                Work &work) {
    const int p = block.p;
    const int q = block.q;
    const int m1 = sturmCount(p, q, t.c, t.beta, t.lb, t.macheps) + 1;
    const int m2 = sturmCount(p, q, t.c, t.beta, t.ub, t.macheps);
    if (m1 > m2)
        return true;
    bisect(t, block, m1, m2, work);

    double norm = std::fabs(t.c[p]);
    for (int i = p + 1; i <= q; ++i)
        norm += std::fabs(t.c[i]) + std::fabs(t.b[i]);
    const double eps2 = 1e-6 * norm; // roots closer than this form a group
    const double eps3 = t.macheps * norm;
    // An iterate is accepted once the sum of its magnitudes reaches 1, which shows growth only
    // when the start vector is small. The accepted iterate is stored as it is, so its magnitude,
    // which callers rely on, follows from this start.
    const double eps4 = eps3 * 1e8 * block.size();
    const double start = eps4 / std::sqrt(static_cast<double>(block.size()));

    double *z = work.iterate;
    int group = 0;
    int nullPosition = p;
    double x0 = 0;
    for (int k = m1; k <= m2; ++k) {
        double x1 = work.x[k - 1];
        root[r] = x1;
        if (k != m1) {
            group = x1 - x0 < eps2 ? group + 1 : 0;
            // Coincident roots are pulled apart for the iteration, so that their vectors differ.
            if (x1 <= x0)
                x1 = x0 + eps3;
        }
        for (int i = p; i <= q; ++i)
            z[i] = start;
        factorise(t, block, x1, eps3, work);
        for (int its = 1;; ++its) {
            backSubstitute(block, work);
            orthogonalise(block, vec + r - group, group, work);
            double sum = 0;
            for (int i = p; i <= q; ++i)
                sum += std::fabs(z[i]);
            if (sum >= 1 && converged(t, block, root[r], x1, sum, eps3, work))
                break;
            if (its == maxInverseIterations)
                return false;
            if (sum == 0) {
                z[nullPosition] = eps4;
                nullPosition = nullPosition != q ? nullPosition + 1 : p;
            } else {
                const double grow = eps4 / sum;
                for (int i = p; i <= q; ++i)
                    z[i] *= grow;
            }
            forwardSubstitute(block, work);
        }
        double *row = vec[r];
        for (int i = 0; i < n; ++i)
            row[i] = i >= p && i <= q ? z[i] : 0;
        x0 = x1;
        ++r;
    }
    return true;
}

} // namespace
} // namespace linalg

extern "C" {

int16_t _F02BEZ(int16_t first, int16_t last, const double *c, const double *beta, double lambda,
                double macheps) {
    if (static_cast<uint16_t>(last) < static_cast<uint16_t>(first))
        return 0;
    return static_cast<int16_t>(linalg::sturmCount(first - 1, last - 1, c, beta, lambda, macheps));
}

void _TRIDIAGONAL_N(int16_t n, const double *c, double lb, double ub, double eps1, double macheps,
                    const double *b, double *beta, double *root, double **vec, uint8_t *fail) {
    using namespace linalg;
    if (n <= 0) {
        *fail = 0;
        return;
    }
    Work work(n);
    if (!work.ok()) {
        *fail = 1;
        return;
    }
    if (eps1 <= 0)
        eps1 = (std::fabs(lb) + std::fabs(ub)) * macheps;
    for (int i = 1; i < n; ++i) {
        if (macheps * (std::fabs(c[i]) + std::fabs(c[i - 1])) >= std::fabs(b[i]))
            beta[i] = 0;
    }
    const Problem t{c, b, beta, lb, ub, eps1, macheps};
    int r = 0;
    for (int p = 0; p < n;) {
        int q = p;
        while (q < n - 1 && beta[q + 1] != 0)
            ++q;
        if (p == q) {
            if (lb <= c[p] && c[p] < ub) {
                double *row = vec[r];
                for (int i = 0; i < n; ++i)
                    row[i] = 0;
                row[p] = 1;
                root[r] = c[p];
                ++r;
            }
        } else if (!solveBlock(t, n, Block{p, q}, root, vec, r, work)) {
            *fail = 1;
            return;
        }
        p = q + 1;
    }
    sortWithRows(root, vec, r);
    *fail = 0;
}

} // extern "C"
