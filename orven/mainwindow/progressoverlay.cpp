#include "progressoverlay.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <random>

namespace orven::mainwindow {
namespace {

constexpr int WaveLength = 10; // the band's phase advances by one radian every 10 pixels
constexpr int BandHalf = 3;    // the band reaches 3 pixels above and below its centre line
constexpr int DistanceShade = 10;
constexpr int ShadeNoise = 40;
const QColor TextColour(127, 127, 127);
const QColor FlashColour(127, 0, 0);

// The band's colour at a distance from its centre line: red and green fall off from the centre,
// with a little noise; inverting has a green of about 130 and some blue, the other steps a green
// of about 90.
QColor bandColour(int code, int distance, std::minstd_rand &noise) {
    std::uniform_int_distribution<int> shade(0, ShadeNoise - 1);
    const int fall = DistanceShade * distance;
    const int red = std::clamp(215 - fall + shade(noise), 0, 255);
    const int green = std::clamp((code == 10 ? 110 : 70) - fall + shade(noise), 0, 255);
    const int blue = code == 10 ? std::uniform_int_distribution<int>(0, 31)(noise) : 0;
    return QColor(red, green, blue);
}

QAccessibleInterface *progressInterface(const QString &className, QObject *object) {
    if (className != QLatin1String("orven::mainwindow::ProgressOverlay"))
        return nullptr;
    auto *overlay = qobject_cast<ProgressOverlay *>(object);
    return overlay ? new QAccessibleWidget(overlay, QAccessible::ProgressBar) : nullptr;
}

struct FactoryInstallation {
    FactoryInstallation() { QAccessible::installFactory(progressInterface); }
    ~FactoryInstallation() { QAccessible::removeFactory(progressInterface); }
};

} // namespace

ProgressOverlay::ProgressOverlay(QWidget *field) : QWidget(field) {
    static const FactoryInstallation installation;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("progress"));
    setGeometry(field->rect());
    field->installEventFilter(this);
    QWidget::setVisible(false);
}

void ProgressOverlay::display(const ProgressPicture &picture) {
    m_picture = picture;
    setVisible(picture.shown);
    setAccessibleName(QStringLiteral("%1 %2 %")
                          .arg(QString::fromStdString(picture.text).trimmed())
                          .arg(picture.percent));
    if (picture.shown)
        repaint();
}

bool ProgressOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(TextColour);
    painter.setFont(parentWidget()->font());
    painter.drawText(rect().translated(0, -1), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(m_picture.text));
    paintBand(painter);
    if (m_picture.flash)
        painter.fillRect(QRect(m_picture.flashStart, 0, ProgressPicture::FlashWidth, height()),
                         FlashColour);
}

void ProgressOverlay::paintBand(QPainter &painter) const {
    // The same noise at every paint, so that a repaint shows the same band.
    std::minstd_rand noise(1);
    const int top = 0, bottom = height() - 1;
    const double amplitude = (bottom - top - 2 * BandHalf) / 2.0;
    const int end = m_picture.bandEnd;
    for (int x = ProgressPicture::BandStart; x <= end; ++x) {
        const double centre =
            (top + bottom) / 2.0 -
            amplitude * std::sin(static_cast<double>(x) / WaveLength + std::numbers::pi / 2);
        const int reach = x <= end - 2 ? BandHalf : x == end - 1 ? 2 : 1;
        const int c = static_cast<int>(std::lround(centre));
        // Whole logical pixels, so that the band is as thick on a screen of any scale.
        for (int y = c - reach; y <= c + reach; ++y)
            painter.fillRect(QRect(x, y, 1, 1), bandColour(m_picture.code, std::abs(y - c), noise));
    }
}

} // namespace orven::mainwindow
