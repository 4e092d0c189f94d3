#include "shell/settings.h"

#include "spectra/formula.h"
#include "spectra/keyio.h"

namespace orven {
namespace {

constexpr const char *Section = "Spectrum";

// The visibility keys in the order they follow their styles in the settings table.
struct VisKey {
    const char *key;
    bool SpectrumParams::*flag;
    bool fallback;
};
const VisKey VisKeys[] = {
    {"vis_i0", &SpectrumParams::vis_i0, false},
    {"vis_i1", &SpectrumParams::vis_i1, false},
    {"vis_mu", &SpectrumParams::vis_mu, true},
    {"vis_preedge", &SpectrumParams::vis_preedge, false},
    {"vis_preedge_subtr", &SpectrumParams::vis_preedge_subtr, true},
    {"vis_muDer", &SpectrumParams::vis_muDer, false},
    {"vis_muDer2", &SpectrumParams::vis_muDer2, false},
    {"vis_ref", &SpectrumParams::vis_ref, false},
    {"vis_derref", &SpectrumParams::vis_derref, false},
    {"vis_corr", &SpectrumParams::vis_corr, true},
    {"vis_baseline_subtr", &SpectrumParams::vis_baseline_subtr, false},
};

// The line_ and vis_ keys of the table, interleaved as they are listed.
struct StyleEntry {
    const char *key;
    int style;         // index of a style, or -1
    const VisKey *vis; // a visibility key, or null
};
const StyleEntry WriteOrder[] = {
    {"line_i0", 0, nullptr},       {nullptr, -1, &VisKeys[0]}, {"line_i1", 1, nullptr},
    {nullptr, -1, &VisKeys[1]},    {"line_mu", 2, nullptr},    {nullptr, -1, &VisKeys[2]},
    {"line_preedge", 3, nullptr},  {nullptr, -1, &VisKeys[3]}, {nullptr, -1, &VisKeys[4]},
    {"line_muDer", 4, nullptr},    {nullptr, -1, &VisKeys[5]}, {"line_muDer2", 5, nullptr},
    {nullptr, -1, &VisKeys[6]},    {"line_ref", 6, nullptr},   {nullptr, -1, &VisKeys[7]},
    {"line_derref", 7, nullptr},   {nullptr, -1, &VisKeys[8]}, {"line_muConvOfDeconv", 8, nullptr},
    {"line_corr", 9, nullptr},     {nullptr, -1, &VisKeys[9]}, {"line_base", 10, nullptr},
    {nullptr, -1, &VisKeys[10]},   {"line_fit", 11, nullptr},  {"line_fitder", 12, nullptr},
    {"line_fitder2", 13, nullptr}, {"line_PCA", 14, nullptr},
};

void readFormula(const KeyReader &keys, const char *key, const char *fallback, Formula &f) {
    f.text = keys.text(key, fallback, 256);
    CompileFormula(f);
}

void writeStylesAndVisibility(KeyWriter &keys, const SpectrumParams &p) {
    for (const StyleEntry &e : WriteOrder) {
        if (e.style >= 0)
            keys.line(e.key, p.styles[static_cast<size_t>(e.style)]);
        else
            keys.boolean(e.vis->key, p.*(e.vis->flag));
    }
}

} // namespace

WindowDefaults ReadDefaults(const platform::Profile &settings, SpectrumParams &p) {
    KeyReader keys(settings, Section);
    for (const StyleKey &s : StyleKeys)
        p.style(s.style) = keys.line(s.lineKey, s.defaultSpec);
    for (const VisKey &v : VisKeys)
        p.*(v.flag) = keys.boolean(v.key, v.fallback);
    p.vis_convOfDeconv = true;

    p.ModeTF = static_cast<int16_t>(keys.integer("ModeTF", 1));
    p.WhereEnergy = keys.integerText("WhereEnergy", "-2", -2);
    p.ReperEnergy = keys.real("ReperEnergy", "8979", 8979);
    p.EShiftSet = false;
    p.EShift = p.EShift_ref = 0;
    if (p.WhereEnergy == 3) {
        p.EShift_ref = keys.real("EShift_ref", "0", 0);
        p.EShift = p.EShift_ref;
        p.EShiftSet = true;
    }
    p.SmoothRefDer = static_cast<int16_t>(keys.integer("SmoothRefDer", 0));
    p.SmoothMuDer = static_cast<int16_t>(keys.integer("SmoothMuDer", 0));
    readFormula(keys, "response formula", "gau(e,0,4)", p.responseFormula);
    p.muCorr = keys.integerText("muCorr", "-2", -2);
    p.TypeOfCorrection = static_cast<uint8_t>(keys.integer("TypeOfCorrection", 0));
    readFormula(keys, "correction formula", "1", p.correctionFormula);
    p.Background = ParseBackground(keys.text("Background", "01100000000", 15));
    p.Normalize = keys.integerText("Normalize", "-1", -1);
    p.NormalizeAtE = keys.real("NormalizeAtE", "9029", 9029);
    p.NormalizePostBegE = keys.real("NormalizePostBegE", "-1", -1);
    p.NormalizePostEndE = keys.real("NormalizePostEndE", "-1", -1);
    p.EMinAuto = keys.boolean("EMinAuto", true);
    p.EMaxAuto = keys.boolean("EMaxAuto", true);
    p.EMin = keys.real("EMin", "0", 0);
    p.EMax = keys.real("EMax", "100000", 0);
    p.Transf2NewGrid = keys.boolean("Transf2NewGrid", false);
    p.EMinGrid = keys.real("EMinGrid", "0", 0);
    p.dENew = keys.real("dENew", "0.2", 0.2);
    p.BaseLine = keys.integerText("BaseLine", "-2", -2);
    p.BaseLineReg = keys.real("BaseLineReg", "0.1", 0.1);
    p.BaseLineNKnots = static_cast<int16_t>(keys.integer("BaseLineNKnots", 10));
    ReadKnots(keys, p);
    p.FitNormalize = static_cast<int16_t>(keys.integer("FitNormalize", 1));
    readFormula(keys, "fitting_formula", "gau(E,m,p)*c+gau(E,n,s)*d", p.fittingFormula);
    p.FitConv = static_cast<int16_t>(keys.integer("FitConv", 0));
    readFormula(keys, "fit_response_formula", "gau(e,0,4)", p.fitResponseFormula);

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
