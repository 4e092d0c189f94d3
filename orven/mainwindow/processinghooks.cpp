/*
 * Connects the recalculation to the window: field texts go out as plain strings, results come back
 * as strings to show, and redraw requests become commands to the graph. The one piece of state
 * kept here is the mark that a field was refused, which lasts until it is reset. Only redraw
 * creates a missing graph window; repainting and titling skip it.
 */
#include "processinghooks.h"

#include "controlids.h"
#include "fieldio.h"

#include "processing/limits.h"
#include "processing/recalculate.h"

namespace orven::mainwindow {

bool ProcessingHooks::readRangeAndOptionFields(Spectrum &s) {
    OptionFieldTexts fields{m_view.text(id::EMin),         m_view.text(id::EMax),
                            m_view.text(id::GridFirst),    m_view.text(id::GridStep),
                            m_view.text(id::NormalizeAtE), m_view.text(id::SmoothDer)};
    // The texts are passed in a local structure, and the two limits are written back from it
    // afterwards, whether or not the read succeeded.
    const bool read = ReadRangeAndOptionFields(s, fields);
    // Limits that left no data were made automatic: their fields are emptied.
    WriteText(m_view, id::EMin, fields.eMin);
    WriteText(m_view, id::EMax, fields.eMax);
    // One refusal stays recorded through later successful reads, until resetFieldsRefused() is
    // called.
    m_refused = m_refused || !read;
    return read;
}

void ProcessingHooks::redraw(int code) {
    // The code is dropped after creation, so no redraw command follows in the same call.
    if (!m_graph.exists()) {
        m_graph.create();
        return;
    }
    switch (code) {
    case RedrawCurrent:
        m_graph.command(id::RedrawCurrentCurves);
        break;
    case RedrawAll:
        m_graph.command(id::ShowEverything);
        break;
    case RedrawFull:
        m_graph.invalidate();
        break;
    // With the window present, a code other than these three draws nothing.
    default:
        break;
    }
}

void ProcessingHooks::repaintGraph() {
    if (m_graph.exists())
        m_graph.invalidate();
}

void ProcessingHooks::setGraphTitle(const std::string &title) {
    if (m_graph.exists())
        m_graph.setTitle(title);
}

std::optional<std::string> ProcessingHooks::referenceEnergyText() {
    return m_view.text(id::ReferenceEnergy);
}

// Without a text the old shift stays in its field, which is merely hidden; with one, the field is
// filled before it is shown.
void ProcessingHooks::showEnergyShift(const std::optional<std::string> &text) {
    if (text)
        WriteText(m_view, id::Shift, *text);
    m_view.setVisible(id::ShiftDelta, text.has_value());
    m_view.setVisible(id::Shift, text.has_value());
}

// The grid's first value and step are emptied along with the switch, so the next reading of the
// option fields finds them blank.
void ProcessingHooks::newGridSwitchedOff() {
    m_view.setChecked(id::NewGrid, false);
    WriteText(m_view, id::GridFirst, "");
    WriteText(m_view, id::GridStep, "");
    m_view.setVisible(id::GridNodes, false);
}

void ProcessingHooks::showGridNodes(const std::string &text) {
    WriteText(m_view, id::GridNodes, text);
}

std::pair<std::string, std::string> ProcessingHooks::integralLimitTexts() {
    return {m_view.text(id::IntegralFrom), m_view.text(id::IntegralTo)};
}

void ProcessingHooks::setIntegralLabel(const std::string &text) {
    WriteText(m_view, id::IntegralLabel, text);
}

void ProcessingHooks::setIntegralResult(const std::string &text) {
    WriteText(m_view, id::IntegralResult, text);
}

} // namespace orven::mainwindow
