// The plot of the spectra's processed curves: axes from the axis module, one polyline per
// visible curve in its style. The full graph window with zooming and mouse editing grows from
// this view.
#pragma once

#include "spectra/spectrum.h"

#include <QWidget>

class GraphView : public QWidget {
public:
    explicit GraphView(QWidget *parent = nullptr);

    /// The spectra to draw and the current one; `onlyCurrent` draws the current spectrum alone.
    void show(const orven::SpectrumList *spectra, const orven::Spectrum *current, bool onlyCurrent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const orven::SpectrumList *m_spectra = nullptr;
    const orven::Spectrum *m_current = nullptr;
    bool m_onlyCurrent = false;
};
