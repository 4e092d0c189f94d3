// The common behaviour of the program's dialogs: the form of a dialog resource with its
// controls found by identifier, the normal font and the button-face background, commands from
// every control to onCommand, placement on the screen, and message boxes through the platform
// layer (so that tests record them).
#pragma once

#include "platform/messages.h"

#include <QDialog>

#include <string>

class FormLoader;
struct GuiResources;

class DialogBase : public QDialog {
    Q_OBJECT
public:
    /// A window that lives with a dialog (an editor opened from it) and may keep it from
    /// finishing: called with the dialog, false keeps the dialog open.
    using FinishGuard = bool (*)(QWidget *dialog);
    static void addFinishGuard(FinishGuard guard);

    /// Builds dialog `resource` (its form "dialog<resource>") owned by `owner`. Identifier 1 is
    /// OK and 2 Cancel unless a derived dialog decides otherwise.
    DialogBase(FormLoader &loader, int resource, const GuiResources &resources, QWidget *owner);
    ~DialogBase() override;

    /// False when the program has no form for the resource (the dialog is then empty).
    bool hasForm() const { return m_form != nullptr; }
    int resource() const { return m_resource; }

    /// The control with identifier `id`, null when the form has none (or it is not a T).
    template <class T = QWidget> T *control(int id) const { return qobject_cast<T *>(find(id)); }

    /// Moves the dialog's top-left corner to `topLeft`, kept on the screen so that at least
    /// 50 pixels of it stay visible.
    void placeAt(QPoint topLeft);

    /// A message box owned by this dialog.
    platform::Answer message(const std::string &text, const std::string &caption,
                             platform::Icon icon,
                             platform::Buttons buttons = platform::Buttons::Ok);

protected:
    /// A command of control `id` with notification `code`. The base closes the dialog with OK
    /// on 1 (when canClose() agrees) and with Cancel on 2.
    virtual void onCommand(int id, int code);
    /// Whether OK may close the dialog.
    virtual bool canClose() { return true; }
    /// Finishing asks the guards first; a guard that refuses keeps the dialog open.
    void done(int result) override;

    const GuiResources &resources() const { return m_resources; }

private:
    QWidget *find(int id) const;

    const GuiResources &m_resources;
    int m_resource;
    QWidget *m_form = nullptr;
    /// False from the destructor on: controls dying with the dialog still send signals (an
    /// edit losing the focus), which must not reach a dialog that is half destroyed.
    bool m_alive = true;
};
