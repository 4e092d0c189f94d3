#include "fitting/errors.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

void correlate(CurvatureTable &t) {
    const int n = t.count();
    for (int i = 1; i <= n; ++i) {
        if (!t.entry(i).curvatureValid)
            continue;
        CurvatureCell &own = t.cell(i, i);
        own.correlation = 1;
        own.defined = true;
        const double gii = t.entry(i).curvature;
        for (int j = i + 1; j <= n; ++j) {
            if (!t.entry(j).curvatureValid)
                continue;
            CurvatureCell &c = t.cell(i, j);
            const double product = gii * t.entry(j).curvature;
            const double gij = c.curvature;
            if (product > 0 && 1 - gij * gij / product >= DependenceLimit &&
                product - gij * gij > 0) {
                c.correlation = gij / std::sqrt(product);
                c.defined = true;
            }
            t.cell(j, i) = c;
        }
    }
}

} // namespace

bool IndependentErrors(CurvatureTable &t) {
    const int n = t.count();
    for (int i = 1; i <= n; ++i) {
        StatisticsEntry &e = t.entry(i);
        e.deltaIntegrated = UndefinedError;
        e.deltaSupreme = UndefinedError;
        e.deltaIndependent = e.curvatureValid ? std::sqrt(2 / e.curvature) : UndefinedError;
    }
    correlate(t);

    for (int i = 1; i <= n; ++i) {
        StatisticsEntry &a = t.entry(i);
        if (!a.isFree())
            continue;
        double largest = UndefinedError;
        for (int j = 1; j <= n; ++j) {
            const StatisticsEntry &b = t.entry(j);
            if (j == i || !b.isFree())
                continue;
            if (!a.curvatureValid || !b.curvatureValid || a.curvature * b.curvature < 0)
                return false;
            const CurvatureCell &c = t.cell(i, j);
            const double det = a.curvature * b.curvature - c.curvature * c.curvature;
            if (!c.defined || det <= 0) {
                largest = UndefinedError;
                break;
            }
            largest = std::max(largest, std::sqrt(2 * b.curvature / det));
        }
        a.deltaSupreme = largest;
    }
    return true;
}

void StoreErrors(const CurvatureTable &t, FitParameterList &parameters) {
    for (const StatisticsEntry &e : t.entries())
        for (FitParameter &p : parameters)
            if (std::string(1, p.name) == e.name) {
                p.errorIndependent = e.deltaIndependent;
                p.errorSupreme = e.deltaSupreme;
                p.errorIntegrated = e.deltaIntegrated;
            }
}

} // namespace orven
