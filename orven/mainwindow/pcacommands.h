// What the controls of the principal-component group do: the switch (535), "ok" (536), the "?"
// button (537), the components menu (538) and its items. Each of them but "?" runs the analysis
// and redraws the spectra.
#pragma once

#include "mainpresenter.h"

namespace orven::mainwindow {

class PcaCommands {
public:
    explicit PcaCommands(MainPresenter &presenter) : m_p(presenter) {}

    /// Runs command `id` with notification `code`; false when it is not one of this group.
    bool onCommand(int id, int code);

private:
    void switchAnalysis();
    void chooseComponent();
    /// The analysis of the spectra named in "spectra to form the space", then a redraw.
    void analyseAndRedraw();

    MainPresenter &m_p;
};

} // namespace orven::mainwindow
