/*
 * Carries the default spectrum's parameters between the [Spectrum] section and SpectrumParams.
 * ReadDefaults starts with ReadSpectrumKeys, then reads a few more keys and sets some fields to
 * fixed values. WriteDefaults puts its keys in a fixed order, the styles and visibility flags by
 * way of the WriteOrder table. Both work on a Profile the caller has loaded, and saving it after
 * WriteDefaults is the caller's task.
 */
#include "shell/settings.h"

#include "spectra/keyio.h"

namespace orven {
namespace {

constexpr const char *Section = "Spectrum";

// The line_ and vis_ keys of the table, interleaved as they are listed.
struct StyleEntry {
    // Null in a visibility row, whose key text comes from vis->key.
    const char *key;
    int style;                // index of a style, or -1
    const VisibilityKey *vis; // a visibility key, or null
};
// Styles 0 to 14 and visibility keys 0 to 10 occur once each, and the row order is the order of
// writing. A new style or flag needs its own row here to be written by the loop below.
const StyleEntry WriteOrder[] = {
    {"line_i0", 0, nullptr},           {nullptr, -1, &VisibilityKeys[0]},
    {"line_i1", 1, nullptr},           {nullptr, -1, &VisibilityKeys[1]},
    {"line_mu", 2, nullptr},           {nullptr, -1, &VisibilityKeys[2]},
    {"line_preedge", 3, nullptr},      {nullptr, -1, &VisibilityKeys[3]},
    {nullptr, -1, &VisibilityKeys[4]}, {"line_muDer", 4, nullptr},
    {nullptr, -1, &VisibilityKeys[5]}, {"line_muDer2", 5, nullptr},
    {nullptr, -1, &VisibilityKeys[6]}, {"line_ref", 6, nullptr},
    {nullptr, -1, &VisibilityKeys[7]}, {"line_derref", 7, nullptr},
    {nullptr, -1, &VisibilityKeys[8]}, {"line_muConvOfDeconv", 8, nullptr},
    {"line_corr", 9, nullptr},         {nullptr, -1, &VisibilityKeys[9]},
    {"line_base", 10, nullptr},        {nullptr, -1, &VisibilityKeys[10]},
    {"line_fit", 11, nullptr},         {"line_fitder", 12, nullptr},
    {"line_fitder2", 13, nullptr},     {"line_PCA", 14, nullptr},
};

void writeStylesAndVisibility(KeyWriter &keys, const SpectrumParams &p) {
    for (const StyleEntry &e : WriteOrder) {
        // The row of line_mu has style 2 and writes p.styles[2]; the next row has -1 and writes
        // the flag that VisibilityKeys[2] selects in p.
        if (e.style >= 0)
            keys.line(e.key, p.styles[static_cast<size_t>(e.style)]);
        else
            keys.boolean(e.vis->key, p.*(e.vis->flag));
    }
}

} // namespace

WindowDefaults ReadDefaults(const platform::Profile &settings, SpectrumParams &p,
                            RangeReport *report) {
    KeyReader keys(settings, Section, report);
    ReadSpectrumKeys(keys, p);
    p.ModeTF = static_cast<int16_t>(keys.integer("ModeTF", 1));
    p.FitNormalize = static_cast<int16_t>(keys.integer("FitNormalize", 1));
    ReadFormula(keys, "fitting_formula", "gau(E,m,p)*c+gau(E,n,s)*d", p.fittingFormula);

    // These follow ReadSpectrumKeys so that they win over anything it may have put in the same
    // fields.
    p.ConvDeconv = 0;
    p.DecRegularizer = 1.0;
    p.BackBegE = p.BackEndE = -1;
    p.Fitting = 0;

    WindowDefaults window;
    window.fitRepaint = keys.integerText("fit_repaint", "50", 50, 13);
    window.onlyCurrentVisible = keys.boolean("OnlyCurrSpVis", false);
    return window;
}

void WriteDefaults(platform::Profile &settings, const SpectrumParams &p, int fitRepaint) {
    KeyWriter keys(settings, Section);
    keys.integer("fit_repaint", fitRepaint);
    writeStylesAndVisibility(keys, p);
    keys.integer("WhereEnergy", p.WhereEnergy);
    keys.fixed("ReperEnergy", p.ReperEnergy);
    // For another WhereEnergy the key is not touched here, so a value already in the profile is
    // not updated.
    if (p.WhereEnergy == 3)
        keys.fixed("EShift_ref", p.EShift_ref);
    keys.integer("SmoothRefDer", p.SmoothRefDer);
    keys.integer("SmoothMuDer", p.SmoothMuDer);
    keys.integer("muCorr", p.muCorr);
    keys.integer("TypeOfCorrection", p.TypeOfCorrection);
    keys.text("Background", BackgroundText(p.Background));
    keys.integer("Normalize", p.Normalize);
    keys.fixed("NormalizeAtE", p.NormalizeAtE);
    keys.fixed("NormalizePostBegE", p.NormalizePostBegE);
    keys.fixed("NormalizePostEndE", p.NormalizePostEndE);
    keys.boolean("EMinAuto", p.EMinAuto);
    keys.boolean("EMaxAuto", p.EMaxAuto);
    keys.fixed("EMin", p.EMin);
    keys.fixed("EMax", p.EMax);
    keys.boolean("Transf2NewGrid", p.Transf2NewGrid);
    keys.fixed("EMinGrid", p.EMinGrid);
    keys.fixed("dENew", p.dENew);
    keys.integer("BaseLine", p.BaseLine);
    if (p.BaseLine == 2)
        keys.scientific("BaseLineReg", p.BaseLineReg, 14);
    // BaseLine 1 and 2 have separate keys: 2 stores BaseLineReg above, 1 stores the knots here,
    // and other values store neither.
    if (p.BaseLine == 1) {
        keys.integer("BaseLineNKnots", p.BaseLineNKnots);
        WriteKnots(keys, p);
        keys.line("line_base", p.style(Style::Base));
        keys.boolean("vis_baseline_subtr", p.vis_baseline_subtr);
    }
    keys.integer("FitNormalize", p.FitNormalize);
    keys.integer("FitConv", p.FitConv);
}

} // namespace orven
