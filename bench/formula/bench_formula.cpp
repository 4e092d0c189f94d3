// _ALGFUNC, the inner loop of reading, and _ALGFUNC_POINTS, the one of fitting, deconvolution
// and correction, against muparser (with the same functions defined for it) and against
// hand-written C++ (the limit), over a curve of 4001 points. Prints the time ratios at the end.
#include "exprcalc.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Sets both the length of each sweep and the size of the buffers handed to _ALGFUNC_POINTS, and
// main divides by it to get times per point. The last point has index 4000, so a workload from
// 8900 in steps of 0.05 ends at 9100.
constexpr int kPoints = 4001;
using Values = std::array<double, 26>; // a … z

// Gaussian of unit area for s > 0. A width of zero would divide by zero, so it gives 1 at the
// centre and 0 elsewhere. The native formulas and muparser both call this function, so a change
// here moves both away from _ALGFUNC and Agree then stops the run.
double Gau(double x, double m, double s) {
    if (s == 0)
        return x == m ? 1.0 : 0.0;
    const double u = (x - m) / s;
    const double t = u * u;
    // t is the squared distance in widths, so the tail is cut to exactly 0 from about 17.3 widths
    // on; at 10 widths t = 100 and exp(-50) is still computed.
    return t < 300.0 ? std::exp(-t / 2) / (s * 2.5066282746310002) : 0.0;
}

// Lorentzian of unit area for s > 0, with s the half width at half height: at x = m the value is
// 1/(pi*s), at x = m + s half of that. Zero width is treated as in Gau.
double Lor(double x, double m, double s) {
    if (s == 0)
        return x == m ? 1.0 : 0.0;
    const double t = (x - m) / s;
    return 1.0 / (std::numbers::pi * s * (1 + t * t));
}

// w is the Gaussian share: 1 gives Gau alone, 0 gives Lor alone, 0.25 a quarter of Gau and three
// quarters of Lor.
double Vgt(double x, double w, double m, double g, double l) {
    return w * Gau(x, m, g) + (1 - w) * Lor(x, m, l);
}

// One formula in two forms, `text` for the parsers and `native` in C++, which must stay equal to
// within Agree's tolerance. The name also starts the benchmark names under which main looks up the
// times, so it must be unique.
struct Workload {
    const char *name;
    std::string text;
    char running; // the letter that runs over the points
    double first;
    double step;
    // Sets the letters that stay fixed over the curve. It gets an array of zeros from Prepared, so
    // letters it leaves alone are 0.
    std::function<void(Values &)> parameters;
    std::function<double(const Values &)> native;
};

// The letter must be a lower-case one from a to z; the index is not checked.
double &At(Values &v, char letter) {
    return v[static_cast<size_t>(letter - 'a')];
}
double At(const Values &v, char letter) {
    return v[static_cast<size_t>(letter - 'a')];
}

// Gives a+b*z+c*z^2+...+y*z^24: k = 2 yields the letter c and k = 24 yields y, which leaves z free
// to run. The text has 158 characters, within the 255 that CompileFormula can hold.
std::string PolynomialText() {
    std::string text = "a+b*z";
    for (int k = 2; k <= 24; ++k)
        text += std::string("+") + static_cast<char>('a' + k) + "*z^" + std::to_string(k);
    return text;
}

std::vector<Workload> Workloads() {
    return {
        {"two gaussians", "gau(z,m,p)*c+gau(z,n,s)*d", 'z', 8900, 0.05,
         [](Values &v) {
             At(v, 'm') = 8979;
             At(v, 'p') = 2;
             At(v, 'n') = 8990;
             At(v, 's') = 3;
             At(v, 'c') = 1;
             At(v, 'd') = 0.5;
         },
         [](const Values &v) {
             const double z = At(v, 'z');
             return Gau(z, At(v, 'm'), At(v, 'p')) * At(v, 'c') +
                    Gau(z, At(v, 'n'), At(v, 's')) * At(v, 'd');
         }},
        {"response", "gau(e,0,4)", 'e', -20, 0.01, [](Values &) {},
         [](const Values &v) { return Gau(At(v, 'e'), 0, 4); }},
        {"constraint", "1-a-b", 'a', 0, 0.0001, [](Values &v) { At(v, 'b') = 0.25; },
         [](const Values &v) { return 1 - At(v, 'a') - At(v, 'b'); }},
        {"polynomial", PolynomialText(), 'z', -1, 0.0005,
         [](Values &v) {
             // Coefficients a to y become 1, 1/2, ... 1/25; index 25, the running z, is left
             // alone.
             for (int k = 0; k <= 24; ++k)
                 v[static_cast<size_t>(k)] = 1.0 / (k + 1);
         },
         [](const Values &v) {
             // Horner's scheme from the highest coefficient down, without powers. Its rounding
             // differs from that of the written-out text, which Agree's relative tolerance allows
             // for.
             const double z = v[25];
             double sum = v[24];
             for (int k = 23; k >= 0; --k)
                 sum = sum * z + v[static_cast<size_t>(k)];
             return sum;
         }},
        {"literals", "2.5*exp(-0.5*((z-8979.3)/1.25)^2)+0.001*z", 'z', 8900, 0.05, [](Values &) {},
         [](const Values &v) {
             const double u = (At(v, 'z') - 8979.3) / 1.25;
             return 2.5 * std::exp(-0.5 * u * u) + 0.001 * At(v, 'z');
         }},
    };
}

struct Compiled {
    std::array<unsigned char, 256> bytes{};
    bool ok = false;
};

// The text is stored as a length byte followed by its characters, so it may have at most 255 of
// them. The check must come first, because _A2IP is given the same buffer for input and output and
// replaces the text.
Compiled CompileFormula(const std::string &text) {
    Compiled c;
    c.bytes[0] = static_cast<unsigned char>(text.size());
    text.copy(reinterpret_cast<char *>(c.bytes.data() + 1), text.size());
    c.ok = _CHECKFORMULA(c.bytes.data(), 26) == 1;
    if (c.ok)
        _A2IP(c.bytes.data(), c.bytes.data());
    return c;
}

// The parser keeps pointers into `values`, so that array must outlive it and stay in place. In
// return, a new value written to the array is seen by the next Eval without telling the parser.
struct MuParser {
    mu::Parser parser;

    MuParser(const std::string &text, Values &values) {
        for (int i = 0; i < 26; ++i)
            parser.DefineVar(std::string(1, static_cast<char>('a' + i)),
                             &values[static_cast<size_t>(i)]);
        parser.DefineFun("gau", Gau);
        parser.DefineFun("lor", Lor);
        parser.DefineFun("vgt", Vgt);
        parser.SetExpr(text);
    }
};

// One pass over the curve with `evaluate`, as a caller fills a curve.
template <typename Evaluate> double Sweep(const Workload &w, Values &values, Evaluate evaluate) {
    // Summing uses every result, so the compiler cannot drop evaluations. `evaluate` must read the
    // same `values` array that is changed here.
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
        At(values, w.running) = w.first + w.step * i;
        sum += evaluate();
    }
    return sum;
}

Values Prepared(const Workload &w) {
    Values values{};
    w.parameters(values);
    return values;
}

// An error code becomes NaN, which fails the comparison in Agree.
double AlgfuncPoint(const Compiled &c, const Values &values) {
    uint8_t code = 0;
    const double value =
        static_cast<double>(_ALGFUNC(c.bytes.data(), values.data(), nullptr, 26, &code));
    return code == 0 ? value : std::nan("");
}

// The running letter's values over the curve, and the column table that gives them.
struct RunningColumn {
    // `columns` points into this vector's buffer, so a copy of the object would still point at the
    // original's. Only the running letter has a column; the other entries stay null, and the fixed
    // letters are passed in `values`.
    std::vector<double> values;
    std::array<const double *, 26> columns{};

    explicit RunningColumn(const Workload &w) : values(kPoints) {
        for (int i = 0; i < kPoints; ++i)
            values[static_cast<size_t>(i)] = w.first + w.step * i;
        columns[static_cast<size_t>(w.running - 'a')] = values.data();
    }
};

// The whole curve in one call, summed as Sweep sums it; NaN when a point fails.
double AllPoints(const Compiled &c, const Values &values, const RunningColumn &running,
                 std::vector<double> &results) {
    // Success means that the returned count equals kPoints. `results` must already have exactly
    // kPoints elements, since the call fills it and the loop sums all of it.
    uint8_t code = 0;
    if (_ALGFUNC_POINTS(c.bytes.data(), values.data(), 26, running.columns.data(), kPoints,
                        results.data(), &code) != kPoints)
        return std::nan("");
    double sum = 0;
    for (double r : results)
        sum += r;
    return sum;
}

// The curve in one call must be the very bits of the calls point by point.
bool PointsAgree(const Workload &w, const Compiled &c) {
    Values values = Prepared(w);
    const RunningColumn running(w);
    std::vector<double> results(kPoints);
    if (std::isnan(AllPoints(c, values, running, results))) {
        std::printf("%s: _ALGFUNC_POINTS fails\n", w.name);
        return false;
    }
    for (int i = 0; i < kPoints; ++i) {
        At(values, w.running) = running.values[static_cast<size_t>(i)];
        const double a = AlgfuncPoint(c, values);
        // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different.
        if (std::memcmp(&a, &results[static_cast<size_t>(i)], sizeof a) != 0) {
            std::printf("%s: point %d differs: _ALGFUNC %.17g, _ALGFUNC_POINTS %.17g\n", w.name, i,
                        a, results[static_cast<size_t>(i)]);
            return false;
        }
    }
    return true;
}

// The four must agree before their times mean anything.
bool Agree(const Workload &w) {
    Values values = Prepared(w);
    const Compiled c = CompileFormula(w.text);
    MuParser m(w.text, values);
    if (!c.ok) {
        std::printf("%s: not accepted by _CHECKFORMULA\n", w.name);
        return false;
    }
    for (int i = 0; i < kPoints; ++i) {
        At(values, w.running) = w.first + w.step * i;
        const double a = AlgfuncPoint(c, values);
        const double p = m.parser.Eval();
        const double n = w.native(values);
        // The floor keeps the tolerance above zero when the native value is 0.
        const double scale = std::max({std::fabs(n), 1e-300});
        // Written as a negated "within tolerance" so that a NaN on either side counts as a
        // difference. For 1-a-b at a = 0.4 and b = 0.25 the value is 0.35, so deviations up to
        // 3.5e-13 pass.
        if (!(std::fabs(a - n) <= 1e-12 * scale && std::fabs(p - n) <= 1e-12 * scale)) {
            std::printf("%s: point %d differs: _ALGFUNC %.17g, muparser %.17g, C++ %.17g\n", w.name,
                        i, a, p, n);
            return false;
        }
    }
    return PointsAgree(w, c);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Other work on the machine disturbs single runs: the median of the repetitions counts.
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    // NaN for a name without a recorded median, such as one left out by a filter flag; the table
    // then shows nan for it.
    double time(const std::string &name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? std::nan("") : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv) {
    // The peers take turns, so that a change of load on the machine meets all of them alike;
    // flags given on the command line still win.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed straight after the program name, ahead of the user's flags, because a later flag
    // overrides an earlier one.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // The registered lambdas hold references to these elements, so the vector must stay alive and
    // unchanged until RunSpecifiedBenchmarks returns.
    const std::vector<Workload> workloads = Workloads();
    for (const Workload &w : workloads) {
        if (!Agree(w))
            return 1;
        // The repetitions are what produce the median that RatioReporter collects.
        auto add = [](const std::string &name, auto body) {
            benchmark::RegisterBenchmark(name.c_str(), body)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        };
        add(std::string(w.name) + "/ALGFUNC", [&w](benchmark::State &state) {
            Values values = Prepared(w);
            // Compiled before the loop over `state`, so only evaluation is timed.
            const Compiled c = CompileFormula(w.text);
            for (auto _ : state)
                benchmark::DoNotOptimize(Sweep(w, values, [&] { return AlgfuncPoint(c, values); }));
        });
        add(std::string(w.name) + "/POINTS", [&w](benchmark::State &state) {
            const Values values = Prepared(w);
            const Compiled c = CompileFormula(w.text);
            const RunningColumn running(w);
            std::vector<double> results(kPoints);
            for (auto _ : state)
                benchmark::DoNotOptimize(AllPoints(c, values, running, results));
        });
        add(std::string(w.name) + "/muparser", [&w](benchmark::State &state) {
            Values values = Prepared(w);
            MuParser m(w.text, values);
            for (auto _ : state)
                benchmark::DoNotOptimize(Sweep(w, values, [&] { return m.parser.Eval(); }));
        });
        // `native` is a std::function, so the C++ figure includes one indirect call per point.
        add(std::string(w.name) + "/C++", [&w](benchmark::State &state) {
            Values values = Prepared(w);
            for (auto _ : state)
                benchmark::DoNotOptimize(Sweep(w, values, [&] { return w.native(values); }));
        });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-14s %12s %12s %12s %12s %14s %12s %12s\n", "formula", "_ALGFUNC", "POINTS",
                "muparser", "C++", "vs muparser", "vs C++", "POINTS/C++");
    for (const Workload &w : workloads) {
        const std::string name = w.name;
        // One iteration is a whole curve, so 40010 ns becomes 10 ns per point. The suffixes must
        // match the registered names.
        const double a = reporter.time(name + "/ALGFUNC") / kPoints;
        const double p = reporter.time(name + "/POINTS") / kPoints;
        const double m = reporter.time(name + "/muparser") / kPoints;
        const double n = reporter.time(name + "/C++") / kPoints;
        // Ratios below 1 mean the first one named is faster: 20 ns against 40 ns prints 0.50x.
        std::printf("%-14s %9.2f ns %9.2f ns %9.2f ns %9.2f ns %13.2fx %11.2fx %11.2fx\n", w.name,
                    a, p, m, n, a / m, a / n, p / n);
    }
    benchmark::Shutdown();
    return 0;
}
