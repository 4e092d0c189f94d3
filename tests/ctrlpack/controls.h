// What the control tests share: controls made by class name as the program's form loader makes
// them, their notifications caught by signature as its dispatcher catches them, a palette with
// distinct colours to read pixels against, and a mouse driven through the window system so that
// Qt itself picks the widget under the pointer (enter and leave, grabs, transparent frames).
#pragma once

#include <QColor>
#include <QPoint>
#include <QSignalSpy>
#include <QWidget>

#include <memory>
#include <vector>

namespace ctrlpack_test {

inline const QColor Face(200, 200, 200);
inline const QColor Light(250, 250, 250);
inline const QColor Shadow(100, 100, 100);
inline const QColor GreyText(150, 150, 150);
inline const QColor Background(0, 128, 128);

/// A shown top-level window with the test palette, for controls to live in.
std::unique_ptr<QWidget> makeWindow(QSize size = {200, 120});

/// A control of the module's class `className` under `parent` at `geometry`, set after it was
/// made (as the form loader does).
QWidget *makeControl(const char *className, QWidget *parent, QRect geometry);

/// Records every notify(int) of a control, connected by its signature.
class Notifications {
public:
    explicit Notifications(QWidget *control);
    std::vector<int> codes() const;
    int count() const { return static_cast<int>(m_spy.count()); }

private:
    QSignalSpy m_spy;
};

/// The left button, and the pointer while it is held, as the window system reports them, at `at`
/// in `w`'s coordinates.
void windowPress(QWidget *w, QPoint at);
void windowMove(QWidget *w, QPoint at);
void windowRelease(QWidget *w, QPoint at);
void windowClick(QWidget *w, QPoint at);

} // namespace ctrlpack_test
