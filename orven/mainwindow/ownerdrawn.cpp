#include "ownerdrawn.h"

#include "controlids.h"
#include "progressoverlay.h"

#include "commands.h"
#include "grouplabels.h"
#include "guiresources.h"
#include "knotlegend.h"
#include "percentbutton.h"
#include "powerbutton.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>

#include <vector>

namespace orven::mainwindow {
namespace {

using orven::graph::PowerButton;

constexpr int PowerOffset = 490; // power k has the button 490 + k

// A power button of the main window shows its flag; the window's command for its identifier
// toggles it, so that a click toggles the flag once.
class ShownPowerButton : public PowerButton {
public:
    using PowerButton::PowerButton;

protected:
    void nextCheckState() override {}
};

// The layout below `root` that holds `w`.
QLayout *layoutHolding(QLayout *root, QWidget *w) {
    if (!root)
        return nullptr;
    if (root->indexOf(w) >= 0)
        return root;
    for (int i = 0; i < root->count(); ++i)
        if (QLayout *found = layoutHolding(root->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

// Puts `real` in the place of the stand-in named "id<id>" (its size limits, its enabling and
// visibility) and deletes the stand-in. Without a stand-in `real` is deleted and null returned.
template <class T> T *replaceStandIn(QWidget &form, int id, T *real) {
    QWidget *standIn = form.findChild<QWidget *>(QStringLiteral("id%1").arg(id));
    QWidget *parent = standIn ? standIn->parentWidget() : nullptr;
    QLayout *layout = parent ? layoutHolding(parent->layout(), standIn) : nullptr;
    if (!layout) {
        delete real;
        return nullptr;
    }
    real->setMinimumSize(standIn->minimumSize());
    real->setMaximumSize(standIn->maximumSize());
    real->setSizePolicy(standIn->sizePolicy());
    real->setEnabled(standIn->isEnabled());
    delete layout->replaceWidget(standIn, real, Qt::FindDirectChildrenOnly);
    real->setVisible(!standIn->isHidden());
    delete standIn;
    return real;
}

// Reports a left click on a control that is no button as the control's command.
class ClickReporter : public QObject {
public:
    ClickReporter(QWidget *control, int id, OwnerDrawnControls::CommandPoster post)
        : QObject(control), m_id(id), m_post(std::move(post)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !w->isEnabled())
            return false;
        // The press is taken, so that the release comes here as well.
        if (event->type() == QEvent::MouseButtonRelease &&
            w->rect().contains(mouse->position().toPoint()))
            m_post(m_id, gui::Clicked);
        return true;
    }

private:
    int m_id;
    OwnerDrawnControls::CommandPoster m_post;
};

} // namespace

OwnerDrawnControls::OwnerDrawnControls(QWidget &form, const GuiResources &resources,
                                       CommandPoster post) {
    const orven::graph::RichFonts fonts{resources.NormalFont, resources.BoldFont,
                                        resources.LabelFont};
    for (int id = id::FirstPower; id <= id::LastPower; ++id) {
        auto *button = replaceStandIn(form, id, new ShownPowerButton(id - PowerOffset));
        if (!button)
            continue;
        button->setBackgroundFlags(&m_shownPowers);
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [post, id] { post(id, gui::Clicked); });
        m_powers.push_back(button);
    }
    if (auto *percent = replaceStandIn(form, id::FitPercent, new orven::graph::PercentButton()))
        QObject::connect(percent, &QAbstractButton::clicked, percent,
                         [post] { post(id::FitPercent, gui::Clicked); });
    m_knotLegend = replaceStandIn(form, id::KnotLegend, new orven::graph::KnotLegend());
    if (m_knotLegend)
        new ClickReporter(m_knotLegend, id::KnotLegend, post);
    if (auto *title =
            replaceStandIn(form, id::PreedgeTitle, new orven::graph::PreedgeBackgroundLabel()))
        title->setFonts(fonts);
    m_statistics =
        replaceStandIn(form, id::DeconvolutionField, new orven::graph::DeconvolutionStatsLabel());
    if (m_statistics) {
        m_statistics->setFonts(fonts);
        m_progress = new ProgressOverlay(m_statistics);
    }
}

OwnerDrawnControls::~OwnerDrawnControls() = default;

void OwnerDrawnControls::showPowers(const std::array<bool, 11> &background) {
    m_shownPowers = background;
    for (PowerButton *button : m_powers)
        button->refresh();
}

void OwnerDrawnControls::showKnotLegend(int baseLineWidth) {
    if (m_knotLegend)
        m_knotLegend->setBaseLineWidth(baseLineWidth);
}

void OwnerDrawnControls::showStatistics(const Spectrum &s) {
    if (m_statistics)
        m_statistics->showStatistics(&s);
}

void OwnerDrawnControls::showProgress(const ProgressPicture &picture) {
    if (m_progress)
        m_progress->display(picture);
}

int OwnerDrawnControls::progressFieldWidth() const {
    return m_statistics ? m_statistics->width() : 0;
}

} // namespace orven::mainwindow
