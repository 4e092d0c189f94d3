/*
 * Describes the controls to assistive tools through Qt's accessibility interfaces. Once
 * installAccessibility has registered the factory, Qt calls accessibleFor with a class name and an
 * object, and gets a matching wrapper or null. The wrappers hold no data of their own: names,
 * states and roles are read from the live widget at each query, and press, increase and decrease
 * end in a click on a real button.
 */
#include "accessibility.h"

#include "arrowbutton.h"
#include "flatbutton.h"
#include "flatcaption.h"
#include "reliefframe.h"
#include "scrollbuttons.h"

#include <QAccessibleWidget>

namespace ctrlpack {
namespace {

// A button whose press action clicks it, so that it notifies as a click does.
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        // The inherited actions stay in the list, and doAction passes them on to the base class.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// The name a form gave the control, else the one it has by itself.
QString nameOr(const QWidget *w, const QString &ownName) {
    const QString given = w->accessibleName();
    return given.isEmpty() ? ownName : given;
}

class FlatButtonAccessible : public PressableAccessible {
public:
    using PressableAccessible::PressableAccessible;

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return PressableAccessible::text(t);
        // The caption is parsed at each query, so the name follows a changed button text. A name
        // set on the widget wins over it.
        return nameOr(widget(), readableCaption(parseCaption(button()->text())));
    }
    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        s.hotTracked = static_cast<FlatButton *>(widget())->isHovered();
        return s;
    }
};

class ArrowAccessible : public PressableAccessible {
public:
    using PressableAccessible::PressableAccessible;

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return PressableAccessible::text(t);
        // The direction depends on the current orientation: arrow 3 reads "Up to the end" when
        // vertical and "Right to the end" when horizontal.
        return nameOr(widget(), static_cast<ArrowButton *>(widget())->directionName());
    }
};

// The group of arrows; increasing and decreasing press the first and the second arrow.
class ScrollButtonsAccessible : public QAccessibleWidget {
public:
    explicit ScrollButtonsAccessible(ScrollButtons *control)
        : QAccessibleWidget(control, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return nameOr(widget(), QStringLiteral("Step buttons"));
    }
    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        // Only the first two arrows can be pressed through the group; others need their own
        // interface.
        const auto &arrows = static_cast<ScrollButtons *>(widget())->arrows();
        if (action == increaseAction())
            arrows[0]->click();
        else if (action == decreaseAction())
            arrows[1]->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A frame around a group of controls, or a separator line when it is that thin.
class ReliefFrameAccessible : public QAccessibleWidget {
public:
    explicit ReliefFrameAccessible(ReliefFrame *frame)
        : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QAccessible::Role role() const override {
        const QWidget *w = widget();
        // Worked out from the present size, so resizing can change the role: 2 by 200 is a
        // separator, 3 by 200 a group.
        return w->width() <= 2 || w->height() <= 2 ? QAccessible::Separator : QAccessible::Grouping;
    }
};

// Qt also asks with the names of base classes, and null lets it go on searching. The names must
// match the meta-object's class name, including any namespace, as for ArrowButton. The
// qobject_cast confirms the type on which the wrappers' static casts rely.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object) {
    if (className == QLatin1String("FlatButton"))
        if (auto *b = qobject_cast<FlatButton *>(object))
            return new FlatButtonAccessible(b);
    if (className == QLatin1String("ctrlpack::ArrowButton"))
        if (auto *a = qobject_cast<ArrowButton *>(object))
            return new ArrowAccessible(a);
    if (className == QLatin1String("ScrollButtons"))
        if (auto *s = qobject_cast<ScrollButtons *>(object))
            return new ScrollButtonsAccessible(s);
    if (className == QLatin1String("ReliefFrame"))
        if (auto *f = qobject_cast<ReliefFrame *>(object))
            return new ReliefFrameAccessible(f);
    return nullptr;
}

struct FactoryRegistration {
    FactoryRegistration() { QAccessible::installFactory(accessibleFor); }
    // Qt keeps the bare function pointer, which would dangle if it outlived the library's code.
    ~FactoryRegistration() { QAccessible::removeFactory(accessibleFor); }
};

} // namespace

void installAccessibility() {
    // A local static registers on the first call and makes repeated calls harmless.
    static const FactoryRegistration registration;
}

} // namespace ctrlpack
