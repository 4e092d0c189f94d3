// LeafBody: the page of a notebook dialog, a frame below the tabs that is open under the
// current tab. The dialog places the page's own controls over it.
#pragma once

#include <QWidget>

#include <optional>

class LeafBody : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool active READ isActive WRITE setActive)

public:
    explicit LeafBody(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    /// An active page draws a second, inner relief line.
    bool isActive() const { return m_active; }
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// The current tab of the dialog in the page's coordinates, if there is one.
    std::optional<QRect> currentTabRect() const;

    QString m_text;
    bool m_active = true;
};
