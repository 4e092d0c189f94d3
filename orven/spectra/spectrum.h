// The spectrum record, its parameter block and the spectrum list.
#pragma once

#include "spectra/curve.h"
#include "spectra/linespec.h"
#include "spectra/owned.h"
#include "spectra/sorted.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orven {

/// The fifteen curve styles, in the order they are stored.
enum class Style {
    I0,
    I1,
    Mu,
    Preedge,
    MuDer,
    MuDer2,
    Ref,
    DerRef,
    MuConvOfDeconv,
    Corr,
    Base,
    Fit,
    FitDer,
    FitDer2,
    PCA,
    Count
};
constexpr int StyleCount = static_cast<int>(Style::Count);

/// Length-prefixed compiled form of a formula (byte 0 holds the length).
using CompiledFormula = std::array<unsigned char, 256>;

/// A formula as typed and its compiled form (the text with every "E" replaced by "z", checked
/// and compiled; left as the replaced text when the check fails).
struct Formula {
    std::string text;
    CompiledFormula compiled{};
    bool operator==(const Formula &) const = default;
};

struct Knot {
    double x = 0, y = 0;
    bool operator==(const Knot &) const = default;
};
using KnotTable = std::array<Knot, MaxKnots>;
using KnotFlags = std::array<uint8_t, MaxKnots>;

/// Every processing parameter of a spectrum. A plain value: copying copies the owned parts too,
/// and comparison compares them by content.
struct SpectrumParams {
    std::array<bool, 11> Background{};
    std::array<LineSpec, StyleCount> styles{};

    bool vis_i0 = false, vis_i1 = false, vis_preedge = false, vis_mu = true,
         vis_preedge_subtr = true, vis_muDer = false, vis_muDer2 = false, vis_derref = false,
         vis_ref = false;
    bool vis_convOfDeconv = true;
    bool vis_corr = true, vis_baseline_subtr = false;

    uint8_t TypeOfCorrection = 0;
    bool EMinAuto = true, EMaxAuto = true;
    double EMin = 0, EMax = 100000;
    double EMinGrid = 0, dENew = 0.2;
    int16_t RangeFirst = 0, RangeLast = 0;
    int16_t WorkFirst = 0, WorkLast = 0;
    int16_t ModeTF = 1;
    int16_t WhereEnergy = -2;
    int16_t muCorr = -2;
    int16_t ConvDeconv = 0;
    int16_t Normalize = -1;
    int16_t Fitting = 0;
    int16_t FitNormalize = 1, FitConv = 0;
    int16_t BaseLine = -2;
    bool EShiftSet = false;
    double EShift = 0;
    double EShift_ref = 0;
    double ReperEnergy = 8979;
    double NormalizeAtE = 9029;
    int16_t SmoothRefDer = 0, SmoothMuDer = 0;
    double DecRegularizer = 1.0;
    double BaseLineReg = 0.1;
    double BackBegE = -1, BackEndE = -1;
    double NormalizePostBegE = -1, NormalizePostEndE = -1;
    int16_t PreedgeFirst = 0, PreedgeLast = 0, PostedgeFirst = 0, PostedgeLast = 0;

    Formula responseFormula, correctionFormula, fittingFormula, fitResponseFormula;
    bool Transf2NewGrid = false;

    Owned<std::string> OwnedNote;
    Owned<Curve> CorrectionCurve;
    Owned<PointFlagArray> PointFlags;
    bool KnotsValid = false;
    Owned<KnotTable> BaseLineKnots;
    Owned<KnotFlags> BaseLineKnotFlags;
    int16_t BaseLineNKnots = 10;
    Owned<FitParameterList> FitParameters;

    LineSpec &style(Style s) { return styles[static_cast<size_t>(s)]; }
    const LineSpec &style(Style s) const { return styles[static_cast<size_t>(s)]; }
    /// The fit is normalized to unity only with its spectrum: while the spectrum is not, the box
    /// of the fit's normalization cannot be changed, and a kept FitNormalize must not act.
    bool fitNormalized() const { return FitNormalize >= 1 && Normalize >= 1; }

    bool operator==(const SpectrumParams &) const = default;
};

/// The built-in defaults of a parameter block (styles, formulas and values of a missing
/// settings file).
SpectrumParams BuiltInParams();

/// A value that no state of any spectrum's processed curves had before: the mark of a change.
uint64_t NewRevision();

enum class SpectrumKind { ParametersOnly, Full, Special };
enum class MuSourceKind { InitialMu, DeconvResult };

struct Spectrum {
    std::string Description;
    std::string FileName;
    std::string FullPath;
    std::string Format = "none";
    std::string HeaderText;

    Owned<Curve> EnergyRaw, InitialEnergy, InitialMu, DeconvResult, InitialMuDer, I0, I1,
        DeconvInput, ConvOfDeconvMu, Energy, Preedge, Mu, MuDer, MuDer2, RefCurve, RefCurveDer,
        ConvOfDeconvWork, BaseLineCurve, FitCurve, FitDerCurve, FitDer2Curve, PCAorTargetCurve;
    MuSourceKind MuSource = MuSourceKind::InitialMu;

    int16_t FileType = 0;
    int16_t LastIndex = 0;
    int16_t SpecialArg1 = 0, SpecialArg2 = 0;
    uint8_t HasConvOfDeconv = 0;
    long double ResidualRatio = 0, LogEvidence = 0, LogDetG = 0;
    double ExtraPointX = 0, ExtraPointY = 0;
    bool HasReference = false;
    /// I0 and I1 hold currents read from the data file.
    bool HasCurrents = false;
    /// The last reading of the data file failed: the curves hold the two-point placeholder, which
    /// is not written to output files.
    bool ReadFailed = false;
    bool isManualCorrection = false;
    bool IsSpecial = false;
    double SpecialValue = 0;
    double MaxAbsDer2 = 0, MaxAbsDer = 0;
    bool FitDone = false, FitFormulaSet = false;
    char SeparateColumn = '0';
    /// Changes whenever the processed curves may have changed (a recalculation), so that the
    /// special spectra formed from this one know when to be formed again.
    uint64_t Revision = NewRevision();
    /// What a special spectrum was last formed from (kept by processing/special.cpp); empty
    /// before it was formed.
    std::vector<uint64_t> FormedFrom;

    SpectrumParams Params;

    int16_t headerSize() const { return static_cast<int16_t>(HeaderText.size()); }
    /// The curve the processing starts from.
    Curve *muSource() const {
        return MuSource == MuSourceKind::DeconvResult && DeconvResult ? DeconvResult.get()
                                                                      : InitialMu.get();
    }
    /// The energies of the spectrum's points: `Energy` for a special spectrum, else `EnergyRaw`.
    const Curve *pointEnergies() const { return IsSpecial ? Energy.get() : EnergyRaw.get(); }
};

/// Creates a spectrum of `kind` named `name`, with the parameters of `defaults` (the default
/// spectrum). `fullPath` is the name expanded to a full path.
std::unique_ptr<Spectrum> CreateSpectrum(const std::string &name, SpectrumKind kind,
                                         const Spectrum *defaults, const std::string &fullPath);

/// Makes the parameters of `s` the defaults: a deep copy, so that later changes of `s` do not
/// reach the defaults. Nothing happens when `s` is the default spectrum itself.
void AdoptAsDefaults(Spectrum &defaults, const Spectrum &s);

/// Sets RangeFirst/RangeLast from EMin/EMax and their automatic flags.
void IndexRange(Spectrum &s);

/// Every curve of `s` that holds one value per point, allocated or not, in a fixed order.
std::vector<Owned<Curve> *> PointCurves(Spectrum &s);
std::vector<const Owned<Curve> *> PointCurves(const Spectrum &s);

/// The loaded spectra, in loading order; the user interface numbers them from 1.
class SpectrumList {
public:
    void append(std::unique_ptr<Spectrum> s) { m_items.push_back(std::move(s)); }
    int count() const { return static_cast<int>(m_items.size()); }
    Spectrum &at(int index) { return *m_items[static_cast<size_t>(index)]; }
    const Spectrum &at(int index) const { return *m_items[static_cast<size_t>(index)]; }
    void remove(int index) { m_items.erase(m_items.begin() + index); }
    void clear() { m_items.clear(); }
    /// The 0-based index of `s`, or −1.
    int indexOf(const Spectrum *s) const;

private:
    std::vector<std::unique_ptr<Spectrum>> m_items;
};

} // namespace orven
