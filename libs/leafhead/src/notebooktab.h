// LeafHead: one tab of a notebook dialog. The dialog (the tab's parent widget) has at most one
// current tab, drawn with bold text and open towards the page below.
#pragma once

#include <QAbstractButton>
#include <QPointer>

class LeafHead : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool current READ isCurrent)
    Q_PROPERTY(int currentTabId READ currentTabId)

public:
    /// The new tab becomes the current tab of `parent`.
    explicit LeafHead(QWidget *parent = nullptr);
    ~LeafHead() override;

    bool isCurrent() const;
    /// The identifier of the current tab of this tab's dialog, 0 for none.
    int currentTabId() const;
    /// The identifier of the current tab of `dialog`, 0 for none.
    static int currentTabIdOf(const QWidget *dialog);

signals:
    /// Code 0: the user made this tab the current tab.
    void notify(int code);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void select();
    void enterDialog();
    void leaveDialog();
    void showChangeFrom(LeafHead *previous);

    // The dialog whose tab this is; the parent widget may already be another while the tab moves.
    QPointer<QWidget> m_dialog;
};
