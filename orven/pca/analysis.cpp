#include "pca/analysis.h"

#include "pca/baselist.h"
#include "shell/libraries.h"
#include "spectra/numbers.h"

#include "platform/messages.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

const char *const DifferentGrids =
    "These spectra have different grids, you should transform these.\n"
    "The fist node energy of the new grid must lie within "
    "experimental energy region in every spectrum";
const char *const TargetOnOtherGrid =
    "Current spectrum cannot have the target transformation\n"
    "because its grid and grids of the base spectra are different";
const char *const NoConvergence =
    "More than 50 iterations are required to determine any one eigenvector";
// The relative precision the eigen-decomposition is asked for.
constexpr double DecompositionEps = 1e-14;

void showError(Window owner, const char *text) {
    platform::MessageBox(owner, text, "Error", platform::Icon::Exclamation);
}

bool sameGrid(const Spectrum &a, const Spectrum &b) {
    return a.Params.WorkFirst == b.Params.WorkFirst && a.Params.WorkLast == b.Params.WorkLast;
}

// The points of the working range, kept inside the curves.
struct Range {
    int first, last;
    explicit Range(const Spectrum &s)
        : first(std::max<int>(s.Params.WorkFirst, 0)),
          last(std::min<int>(s.Params.WorkLast, MaxPointIndex)) {}
    int size() const { return std::max(last - first + 1, 0); }
};

Curve &analysisCurve(Spectrum &s) {
    if (!s.PCAorTargetCurve)
        s.PCAorTargetCurve.emplace(ZeroCurve());
    return *s.PCAorTargetCurve;
}

double dot(const double *x, const double *y, int n) {
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += x[k] * y[k];
    return sum;
}

// out := Σ_j weights[j] · rows[j] over `length` points.
void combine(const std::vector<const double *> &rows, const std::vector<double> &weights,
             double *out, int length) {
    std::fill(out, out + length, 0.0);
    for (size_t j = 0; j < rows.size(); ++j)
        for (int k = 0; k < length; ++k)
            out[k] += weights[j] * rows[j][k];
}

// The eigen-decomposition of the Gram matrix of the base, components in descending order of
// their eigenvalue: values[c] and vectors[c] belong to component c + 1.
struct Components {
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
};

// False (after its message) when the decomposition did not converge.
bool decompose(const std::vector<const double *> &mu, int length, Components &out, Window owner) {
    const int n = static_cast<int>(mu.size());
    std::vector<double> storage(static_cast<size_t>(n) * n);
    std::vector<double *> g(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        g[i] = storage.data() + static_cast<size_t>(i) * n;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            g[i][j] = g[j][i] = dot(mu[i], mu[j], length);

    std::vector<double> d(static_cast<size_t>(n)), e(static_cast<size_t>(n));
    if (n == 1) {
        d[0] = g[0][0];
        g[0][0] = 1;
    } else {
        uint8_t fail = 0;
        if (!Lib()._HHRED_ALL || !Lib()._HHRED_ALL(nullptr, static_cast<int16_t>(n), d.data(),
                                                   e.data(), g.data(), DecompositionEps, &fail))
            return false;
        if (fail != 0) {
            showError(owner, NoConvergence);
            return false;
        }
    }
    // The library gives ascending eigenvalues with their vectors as rows.
    out.values.assign(d.rbegin(), d.rend());
    out.vectors.clear();
    for (int r = n - 1; r >= 0; --r)
        out.vectors.emplace_back(g[r], g[r] + n);
    return true;
}

std::vector<double> sharesOf(const Components &c) {
    double total = 0;
    for (double v : c.values)
        total += v;
    std::vector<double> shares;
    for (double v : c.values)
        shares.push_back(total > 0 ? 100 * v / total : 0.0);
    return shares;
}

// The kept components among the n of this run.
std::vector<int> keptOf(const Components &c, const KeptComponents &kept) {
    std::vector<int> result;
    for (int k = 1; k <= static_cast<int>(c.values.size()); ++k)
        if (kept.contains(k))
            result.push_back(k - 1);
    return result;
}

// Each base spectrum from the kept components: Σ_j P[i][j]·mu_j with the component projector
// P = Σ_kept v·vᵀ (the identity when every component is kept).
void reconstruct(const std::vector<Spectrum *> &base, const std::vector<const double *> &mu,
                 const Components &c, const std::vector<int> &kept, Range range) {
    const size_t n = base.size();
    std::vector<double> p(n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            p[j] = 0;
            for (int comp : kept)
                p[j] += c.vectors[comp][i] * c.vectors[comp][j];
        }
        combine(mu, p, analysisCurve(*base[i]).data() + range.first, range.size());
    }
}

// The projection of the target onto the space of the kept components. With the components
// PC_n = M·v_n/√d_n (M the base spectra as columns), TT = PC·(PCᵀ·mu) is formed as
// M·Σ_n v_n·(v_n·Mᵀmu)/d_n: O(L·N) in time and memory instead of the L × L projector PC·PCᵀ.
// A component whose eigenvalue is at the rounding level of the decomposition spans nothing
// (dividing by it would give noise, or infinity for an exact zero) and is left out.
void targetTransform(Spectrum &target, const std::vector<const double *> &mu, const Components &c,
                     const std::vector<int> &kept, Range range) {
    const int length = range.size();
    const double *t = target.Mu->data() + range.first;
    const size_t n = mu.size();
    std::vector<double> mt(n);
    for (size_t j = 0; j < n; ++j)
        mt[j] = dot(mu[j], t, length);

    const double largest = std::max(c.values.front(), 0.0);
    const double negligible = largest * DecompositionEps * static_cast<double>(n);
    std::vector<double> w(n, 0.0);
    for (int comp : kept) {
        const double value = c.values[comp];
        if (!(value > negligible))
            continue;
        const std::vector<double> &v = c.vectors[comp];
        const double a = dot(v.data(), mt.data(), static_cast<int>(n)) / value;
        for (size_t j = 0; j < n; ++j)
            w[j] += a * v[j];
    }
    combine(mu, w, analysisCurve(target).data() + range.first, length);
}

} // namespace

PCAResult RunPCA(PCASettings &settings, const std::string &text, const KeptComponents &kept,
                 SpectrumList &spectra, int current, Window owner) {
    if (!settings.on() || text.empty())
        return {};
    settings.PCASetString = text;
    BaseParse parse = ParseBaseSpectra(text, spectra.count());
    if (!parse.ok) {
        showError(owner, parse.message.c_str());
        return {PCAStatus::Refused, {}};
    }
    if (parse.base.numbers.empty())
        return {};
    if (text != "all")
        settings.PCASetString = CanonicalSpectrumSet(parse.base.members);

    std::vector<Spectrum *> base;
    for (int number : parse.base.numbers)
        base.push_back(&spectra.at(number - 1));
    for (const Spectrum *s : base) {
        if (!sameGrid(*s, *base.front())) {
            showError(owner, DifferentGrids);
            return {PCAStatus::Refused, {}};
        }
    }
    const Range range(*base.front());
    std::vector<const double *> mu;
    for (const Spectrum *s : base)
        mu.push_back(s->Mu->data() + range.first);

    Components components;
    if (!decompose(mu, range.size(), components, owner))
        return {PCAStatus::Refused, {}};
    const std::vector<int> keptNow = keptOf(components, kept);

    const bool inBase =
        current < MaxBaseSpectra && parse.base.members.test(static_cast<size_t>(current + 1));
    const bool hasTarget = current >= 0 && current < spectra.count() && !inBase;
    if (hasTarget) {
        Spectrum &target = spectra.at(current);
        if (sameGrid(target, *base.front()))
            targetTransform(target, mu, components, keptNow, range);
        else
            showError(owner, TargetOnOtherGrid);
    }
    reconstruct(base, mu, components, keptNow, range);
    return {PCAStatus::Done, sharesOf(components)};
}

std::vector<ComponentItem> ComponentMenu(const std::vector<double> &shares,
                                         const KeptComponents &kept) {
    std::vector<ComponentItem> items;
    for (int k = 1; k <= static_cast<int>(shares.size()); ++k)
        items.push_back({KeptComponents::MenuBase + k,
                         std::to_string(k) + ": " + FixedText(shares[k - 1], 4), kept.contains(k)});
    return items;
}

void ShowBaseListHelp(Window owner) {
    platform::MessageBox(owner, "example: 1-4,7; or say 'all'", "How to fill this string",
                         platform::Icon::None);
}

} // namespace orven
