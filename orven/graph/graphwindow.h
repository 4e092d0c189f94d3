// The graph window: a sizable top-level window of its own, owned by the main window, that shows
// the spectra's curves. It is deleted when the user closes it.
#pragma once

#include "spectra/spectrum.h"

#include <QWidget>

class GraphView;

class GraphWindow : public QWidget {
public:
    explicit GraphWindow(QWidget *owner);

    /// The spectra to draw and the current one; `onlyCurrent` draws the current one alone.
    void showSpectra(const orven::SpectrumList *spectra, const orven::Spectrum *current,
                     bool onlyCurrent);
    /// Redraws the picture for a command of the main window (the current curves, everything) or
    /// a full repaint.
    void redraw(int command);
    /// Places the window right of `frame` (the main window's frame), as high as it is.
    void placeBeside(const QRect &frame);

    GraphView &view() { return *m_view; }

private:
    GraphView *m_view;
};
