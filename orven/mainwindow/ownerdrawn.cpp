#include "ownerdrawn.h"

#include "controlids.h"
#include "progressoverlay.h"

#include "spectra/numbers.h"

#include <QAbstractButton>
#include <QLabel>

namespace orven::mainwindow {
namespace {

constexpr int PowerOffset = 490;
constexpr int FirstPowerFlag = 5;
constexpr int StatisticWidth = 11;

template <class T = QWidget> T *find(QWidget &form, int id) {
    return form.findChild<T *>(QStringLiteral("id%1").arg(id));
}

QString statistic(long double value) {
    return QString::fromStdString(ScientificText(static_cast<double>(value), StatisticWidth));
}

} // namespace

// The form holds plain stand-ins for the owner-drawn controls: checkable buttons for the powers,
// a button for the knot legend and labels for the statistics and the background's title.
OwnerDrawnControls::OwnerDrawnControls(QWidget &form) : m_form(form) {
    m_statistics = find(form, id::DeconvolutionField);
    if (m_statistics)
        m_progress = new ProgressOverlay(m_statistics);
}

void OwnerDrawnControls::showPowers(const std::array<bool, 11> &background) {
    for (int id = id::FirstPower; id <= id::LastPower; ++id)
        if (auto *button = find<QAbstractButton>(m_form, id))
            button->setChecked(background[static_cast<size_t>(id - PowerOffset + FirstPowerFlag)]);
}

void OwnerDrawnControls::showKnotLegend(int) {
    if (QWidget *legend = find(m_form, id::KnotLegend))
        legend->update();
}

void OwnerDrawnControls::showStatistics(const Spectrum &s) {
    auto *label = qobject_cast<QLabel *>(m_statistics);
    if (!label)
        return;
    if (s.HasConvOfDeconv != 1) {
        label->setText(QStringLiteral(" "));
        return;
    }
    label->setText(
        QStringLiteral("ln[p(α|d)]=%1  R=%2  lg[det(g)]=%3")
            .arg(statistic(s.LogEvidence), statistic(s.ResidualRatio), statistic(s.LogDetG)));
}

void OwnerDrawnControls::showProgress(const ProgressPicture &picture) {
    if (m_progress)
        m_progress->display(picture);
}

int OwnerDrawnControls::progressFieldWidth() const {
    return m_statistics ? m_statistics->width() : 0;
}

} // namespace orven::mainwindow
