/*
 * Translates a spectrum's display settings into an ordered list of rows to draw. plotRowsOf tests
 * the flags one after another and appends through RowList, and the order of those tests is the
 * painting order, so later rows lie over earlier ones. The two shows... functions answer from the
 * same flags which Y axes are needed, so a curve added to plotRowsOf or moved to another side has
 * to be matched there.
 */
#include "plotrows.h"

namespace orven::graph {
namespace {

const LineSpec GuideStyle{127, 127, 127, 0, 1};
const LineSpec ReferenceLineStyle{0, 255, 0, 0, 1};
constexpr int16_t DotsStyle = 1;
constexpr int16_t DashedStyle = 1; // as a pen style
constexpr int16_t PointDotSize = 3;
constexpr int16_t ExtraPointPenWidth = 2;

LineSpec dotsIn(const LineSpec &colour) {
    return {colour.red, colour.green, colour.blue, DotsStyle, PointDotSize};
}

// Collects rows for one spectrum. It keeps a reference to the spectrum and the rows take bare
// pointers to its curves, so the spectrum must outlive both.
class RowList {
public:
    explicit RowList(const Spectrum &s) : m_s(s) {}

    // For rows that do not flash; the style is repeated only to fill the flash style.
    void add(RowKind kind, const Curve *values, AxisSide side, const LineSpec &style) {
        m_rows.push_back({kind, values, side, style, false, style});
    }
    /// A curve row, left out when the curve is missing; it flashes in `flashStyle`.
    void curve(const Owned<Curve> &values, AxisSide side, Style style) {
        curve(values, side, m_s.Params.style(style), m_s.Params.style(style));
    }
    void curve(const Owned<Curve> &values, AxisSide side, const LineSpec &style,
               const LineSpec &flashStyle) {
        // A flag may be on before its curve has been calculated, so callers test only the flags
        // and a missing curve simply adds no row.
        if (!values)
            return;
        m_rows.push_back({RowKind::Curve, values.get(), side, style, true, flashStyle});
    }
    void flashingMarks(RowKind kind, const LineSpec &style) {
        m_rows.push_back({kind, nullptr, AxisSide::Left, style, true, style});
    }
    // Moves the rows out, so this is the last call on the list.
    std::vector<PlotRow> take() { return std::move(m_rows); }

private:
    const Spectrum &m_s;
    std::vector<PlotRow> m_rows;
};

} // namespace

bool showsRightAxisCurve(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    // The first four count by their flags alone, even when the curve is missing, while the
    // correction curve must also exist.
    return p.vis_muDer || p.vis_muDer2 || p.vis_derref || p.vis_i0 ||
           (p.muCorr > 0 && p.vis_corr && p.CorrectionCurve);
}

bool showsLeftAxisCurve(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    // A pre-edge that is shown as subtracted is not drawn as a curve, so it does not ask for an
    // axis.
    return p.vis_mu || p.vis_ref || p.vis_i1 || (p.vis_preedge && !p.vis_preedge_subtr);
}

std::vector<PlotRow> plotRowsOf(const Spectrum &s, const RowOptions &options) {
    // Without energies no point has an X position, so nothing is listed, not even the reference
    // line.
    if (!s.Energy)
        return {};
    const SpectrumParams &p = s.Params;
    const LineSpec &mu = p.style(Style::Mu);
    const LineSpec &preedge = p.style(Style::Preedge);
    const bool preedgeShown = p.vis_preedge && !p.vis_preedge_subtr;
    const bool baseLineShown = p.BaseLine > 0 && !p.vis_baseline_subtr;
    const bool fitting = p.Fitting > 0;
    const Curve *muValues = s.Mu.get();
    RowList rows(s);

    // The guide appears for any positive Normalize, while the post-edge markers further down need
    // exactly 1: a value of 2 gives the guide without markers.
    if (p.vis_mu && p.Normalize > 0 && !preedgeShown)
        rows.add(RowKind::NormalisationGuide, nullptr, AxisSide::Left, GuideStyle);
    if (p.EShiftSet || p.WhereEnergy > 0)
        rows.add(RowKind::ReferenceLine, nullptr, AxisSide::Left, ReferenceLineStyle);
    if (p.vis_i0)
        rows.curve(s.I0, AxisSide::Right, Style::I0);
    if (p.vis_i1)
        rows.curve(s.I1, AxisSide::Left, Style::I1);
    // In spline region mode mu is drawn as dots of its own colour but still flashes in its normal
    // line style.
    if (p.vis_mu)
        rows.curve(s.Mu, AxisSide::Left, options.splineRegionMode ? dotsIn(mu) : mu, mu);
    // Belongs to base line kind 2 and its point flags, whereas the knots below belong to kind 1,
    // so one spectrum never lists both.
    if (muValues && p.vis_mu && p.BaseLine == 2 && !p.vis_baseline_subtr && p.PointFlags)
        rows.add(RowKind::ExcludedPoints, muValues, AxisSide::Left, dotsIn(mu));
    if (options.principalComponents)
        rows.curve(s.PCAorTargetCurve, AxisSide::Left, Style::PCA);
    if (baseLineShown)
        rows.curve(s.BaseLineCurve, AxisSide::Left, Style::Base);
    if (baseLineShown && p.BaseLine == 1 && p.BaseLineKnots)
        rows.flashingMarks(RowKind::Knots, p.style(Style::Base));
    if (p.vis_ref)
        rows.curve(s.RefCurve, AxisSide::Left, Style::Ref);
    if (preedgeShown)
        rows.curve(s.Preedge, AxisSide::Left, Style::Preedge);
    // Tests vis_preedge rather than preedgeShown, so the markers stay when the pre-edge is
    // subtracted and its curve is gone.
    if (muValues && p.vis_preedge)
        rows.add(RowKind::PreedgeMarkers, muValues, AxisSide::Left, preedge);
    // Left out once a base line is being subtracted, but a set vis_baseline_subtr has no effect
    // here while BaseLine is 0.
    if (muValues && p.vis_mu && p.Normalize == 1 && !(p.BaseLine > 0 && p.vis_baseline_subtr))
        rows.add(RowKind::PostedgeMarkers, muValues, AxisSide::Left, mu);
    if (p.vis_derref)
        rows.curve(s.RefCurveDer, AxisSide::Right, Style::DerRef);
    if (p.vis_muDer)
        rows.curve(s.MuDer, AxisSide::Right, Style::MuDer);
    if (p.vis_muDer2)
        rows.curve(s.MuDer2, AxisSide::Right, Style::MuDer2);
    // A fitted derivative accompanies its measured one: both the derivative's flag and a positive
    // Fitting are needed.
    if (p.vis_muDer && fitting)
        rows.curve(s.FitDerCurve, AxisSide::Right, Style::FitDer);
    if (p.vis_muDer2 && fitting)
        rows.curve(s.FitDer2Curve, AxisSide::Right, Style::FitDer2);
    // The check box "show conv of deconv" switches the curve on and off.
    if (s.HasConvOfDeconv == 1 && p.vis_convOfDeconv)
        rows.curve(s.ConvOfDeconvWork, AxisSide::Left, Style::MuConvOfDeconv);
    if (p.muCorr > 0 && p.vis_corr)
        rows.curve(p.CorrectionCurve, AxisSide::Right, Style::Corr);
    // Fitting alone is not enough for the fit itself, which also waits for FitDone.
    if (p.vis_mu && fitting && s.FitDone)
        rows.curve(s.FitCurve, AxisSide::Left, Style::Fit);
    // Takes the pre-edge colour but its own dashed pen of width 2, and carries no curve because it
    // marks a single point.
    if (p.vis_preedge && s.isManualCorrection && !p.vis_preedge_subtr)
        rows.add(RowKind::ExtraPoint, nullptr, AxisSide::Left,
                 {preedge.red, preedge.green, preedge.blue, DashedStyle, ExtraPointPenWidth});
    return rows.take();
}

} // namespace orven::graph
