/*
 * Connects the controls of a file dialog to a FileBrowser, which holds the directory, the listing
 * and the current path name. User actions arrive in onCommand, change the browser, and the show
 * and fill methods then copy its state back into the controls. Names travel as bytes: each list
 * item carries them beside its display text, and m_shownName keeps those behind the name box.
 * While a list is being filled m_filling makes onCommand drop whatever the controls report. OK
 * ends in canClose, where the browser decides between listing, refusing and accepting.
 */
#include "spectra/ui/filedialog.h"

#include "spectra/ui/bytetext.h"

#include "commands.h"
#include "formloader.h"
#include "guiresources.h"

#include "platform/messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using orven::FileBrowser;

namespace {

enum Control {
    Ok = 1,
    NameEdit = 100,
    DirectoryLabel = 101,
    FileList = 102,
    DirectoryList = 103,
    AllFiles = 265,
    SecondsSwitch = 280,
};

constexpr const char *TooLongPath =
    "Too long file path. Sorry, I cannot handle it.\n"
    "You can open a file with such a long file path by drag-and-drop\n"
    "or through \"Open with...\" dialog.";

QPointer<FileDialog> &openDialog() {
    // A QPointer clears itself when the dialog is destroyed, so openDataDialog() then gives null
    // rather than a dangling pointer.
    static QPointer<FileDialog> dialog;
    return dialog;
}

std::string bytesOf(const QListWidgetItem *item) {
    // The bytes are read from the item's data, since its text may have been decoded as Latin-1 or
    // carry the brackets of a directory.
    const QByteArray name = item->data(NameBytesRole).toByteArray();
    return std::string(name.constData(), static_cast<size_t>(name.size()));
}

QListWidgetItem *pickedItem(QListWidget *list) {
    if (!list)
        return nullptr;
    // The current item can remain current after it has been deselected, so it counts only while
    // selected; otherwise the first selected item is taken.
    QListWidgetItem *current = list->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

} // namespace

FileDialog::FileDialog(const DialogContext &context, int resource, QWidget *owner,
                       const std::string &startPath, Variant variant, const std::string &caption)
    : DialogBase(context.loader, resource, context.resources, owner), m_context(context),
      m_browser(startPath) {
    // m_normal also colours the directory names, so the variant sets the look of both lists: the
    // palette's text colour with red for remembered files when opening, grey with dark blue when
    // saving.
    if (variant == Variant::Open) {
        m_normal = palette().color(QPalette::Text);
        m_remembered = QColor(192, 0, 0);
    } else {
        m_normal = QColor(127, 127, 127);
        m_remembered = QColor(0, 0, 127);
    }
    if (!caption.empty())
        setWindowTitle(QString::fromStdString(caption));
    // Comes before the lookups below, so that controls brought in by the part can be found by
    // their ids.
    insertPart("filePart", ":/forms/filepart.ui");

    for (QListWidget *list : {fileList(), directoryList()})
        if (list)
            list->setItemDelegate(new FileListDelegate(m_look, context.resources.LineHeight, list));
    if (auto *edit = control<QLineEdit>(NameEdit))
        edit->setMaxLength(PATH_MAX - 1);
    if (auto *seconds = control<QPushButton>(SecondsSwitch)) {
        // A blank area: it draws nothing, pressed or not.
        seconds->setAutoDefault(false);
        seconds->setStyleSheet(QStringLiteral("QPushButton { border: none; background: none; }"));
    }
    m_browser.start();
    showListing();
}

FileDialog::~FileDialog() {
    // The controls outlive this object while the window's destruction deletes them, and some
    // still signal then (an edit losing its focus): nothing may reach onCommand by that time.
    for (QWidget *w : findChildren<QWidget *>())
        w->blockSignals(true);
}

FileDialog *FileDialog::openDataDialog() {
    return openDialog();
}

void FileDialog::holdAsOpenDataDialog() {
    // The latest dialog to register replaces an earlier one.
    openDialog() = this;
}

// Loads a form into a placeholder of the dialog and routes its commands here. Gives null, with
// nothing connected, when the placeholder is not found or the form does not load.
QWidget *FileDialog::insertPart(const char *placeholder, const char *form) {
    auto *slot = findChild<QWidget *>(QLatin1String(placeholder));
    if (!slot)
        return nullptr;
    QWidget *part = m_context.loader.loadForm(QLatin1String(form), slot);
    if (!part)
        return nullptr;
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(part);
    // onCommand is virtual and is looked up when the command arrives, so once the dialog is built
    // a derived class also receives commands from parts inserted by this base constructor.
    gui::ConnectCommands(part, [this](int id, int code) { onCommand(id, code); });
    return part;
}

QListWidget *FileDialog::fileList() const {
    return control<QListWidget>(FileList);
}

QListWidget *FileDialog::directoryList() const {
    return control<QListWidget>(DirectoryList);
}

bool FileDialog::updateLists(const std::string &pathName) {
    // When the browser refuses the path the controls are left alone; the caller decides whether to
    // beep.
    if (!m_browser.update(pathName))
        return false;
    showListing();
    return true;
}

void FileDialog::showListing() {
    fillFileList();
    fillDirectoryList();
    showDirectory();
    showPathName();
}

void FileDialog::fillFileList() {
    QListWidget *list = fileList();
    if (!list)
        return;
    // Clearing and refilling can change the selection, which would otherwise reach pickFile and
    // replace the path name.
    m_filling = true;
    list->clear();
    const QFontMetrics metrics(list->font());
    for (const orven::ListedFile &file : m_browser.listing().files) {
        auto *item = new QListWidgetItem(spectra_ui::DisplayText(file.name), list);
        item->setData(NameBytesRole,
                      QByteArray(file.name.data(), static_cast<qsizetype>(file.name.size())));
        // Size and time are set only when known, so an item without these roles is a file whose
        // details could not be given.
        if (file.known) {
            item->setData(SizeRole, QVariant::fromValue<qulonglong>(file.size));
            item->setData(TimeRole, QVariant::fromValue<qint64>(file.modified));
        }
        item->setForeground(m_browser.isRemembered(file) ? m_remembered : m_normal);
        // The width only grows here: a later directory with shorter names keeps the wider column.
        // The leading space is measured along with the name.
        m_look.nameColumnWidth = std::max(
            m_look.nameColumnWidth, metrics.horizontalAdvance(QLatin1Char(' ') + item->text()));
    }
    m_filling = false;
    fitFileList();
}

void FileDialog::fillDirectoryList() {
    QListWidget *list = directoryList();
    if (!list)
        return;
    m_filling = true;
    list->clear();
    for (const std::string &name : m_browser.listing().directories) {
        auto *item =
            new QListWidgetItem(QStringLiteral("[%1]").arg(spectra_ui::DisplayText(name)), list);
        item->setData(NameBytesRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        item->setForeground(m_normal);
    }
    m_filling = false;
}

// The file list grows to show the widest name with its size and time; the dialog grows to the
// left by as much, so that the other controls keep their places on the screen.
void FileDialog::fitFileList() {
    QListWidget *list = fileList();
    if (!list)
        return;
    // The cast relies on the constructor having given this list a FileListDelegate; another
    // delegate type here would be undefined behaviour.
    const auto *delegate = static_cast<const FileListDelegate *>(list->itemDelegate());
    const QFontMetrics metrics(list->font());
    // The sample text always includes seconds, so switching them on later needs no wider list.
    const int entry = delegate->timeColumn(metrics.averageCharWidth()) +
                      metrics.horizontalAdvance(QStringLiteral(" 00.00.00  00:00:00 "));
    const int needed = entry + 2 * list->frameWidth() +
                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    if (needed <= list->minimumWidth())
        return;
    // For example, a list 300 wide that needs 360 grows by 60: a dialog at x = 500 and 800 wide
    // moves to x = 440 and becomes 860 wide, its right edge still at 1300. Before the dialog is
    // visible only the minimum width is set, and showEvent places the window.
    const int growth = needed - list->width();
    list->setMinimumWidth(needed);
    if (isVisible() && growth > 0) {
        const QRect frame = geometry();
        setGeometry(frame.x() - growth, frame.y(), frame.width() + growth, frame.height());
    }
}

void FileDialog::showDirectory() {
    auto *label = control<QLabel>(DirectoryLabel);
    if (!label)
        return;
    const std::string &directory = m_browser.directory();
    const QFontMetrics metrics(label->font());
    const int room = label->width();
    // The test measures the display text and not the bytes, because that is what has to fit in the
    // label. The full directory stays available as the tooltip.
    const std::string shown = orven::ShortenedDirectory(directory, [&](const std::string &text) {
        return metrics.horizontalAdvance(spectra_ui::DisplayText(text)) <= room;
    });
    label->setText(spectra_ui::DisplayText(shown));
    label->setToolTip(spectra_ui::DisplayText(directory));
}

void FileDialog::showPathName() {
    const std::string &path = m_browser.pathName();
    // A pattern is shown whole, other paths by their last part: "/data/a.dat" gives "a.dat".
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is kept. A path
    // ending in a slash gives an empty name, which disables OK. m_shownName is set before the edit
    // so that it matches the text about to appear.
    m_shownName = orven::HasWildcard(path) ? path : path.substr(path.rfind('/') + 1);
    if (auto *edit = control<QLineEdit>(NameEdit))
        edit->setText(spectra_ui::DisplayText(m_shownName));
    if (auto *ok = control(Ok))
        ok->setEnabled(!m_shownName.empty());
}

void FileDialog::takeTypedName() {
    auto *edit = control<QLineEdit>(NameEdit);
    if (!edit)
        return;
    const QString text = edit->text();
    if (auto *ok = control(Ok))
        ok->setEnabled(!text.isEmpty());
    // A listed name typed as it is shown stands for the bytes the directory holds.
    for (const orven::ListedFile &file : m_browser.listing().files)
        if (spectra_ui::DisplayText(file.name) == text) {
            m_browser.setPathName(file.name);
            return;
        }
    // Text that matches no listed file still returns the bytes of m_shownName when it equals what
    // was shown, and is taken as UTF-8 otherwise.
    m_browser.setPathName(spectra_ui::BytesOfText(text, m_shownName));
}

void FileDialog::pickFile(bool thenOk) {
    QListWidgetItem *item = pickedItem(fileList());
    if (!item)
        return;
    // The browser is updated before fileClicked() runs, so a derived dialog finds the new path
    // there. OK goes through onCommand, as if the button had been pressed.
    m_browser.setPathName(bytesOf(item));
    showPathName();
    fileClicked();
    if (thenOk)
        onCommand(Ok, gui::Clicked);
}

void FileDialog::pickDirectory(bool thenList) {
    QListWidgetItem *item = pickedItem(directoryList());
    if (!item)
        return;
    // A single click only puts the directory in the path name; the lists change on a double click,
    // and a directory that cannot be listed leaves them as they were with a beep.
    m_browser.pickDirectory(bytesOf(item));
    showPathName();
    if (thenList && !updateLists(m_browser.pathName()))
        platform::Beep();
}

std::vector<std::string> FileDialog::selectedPaths() const {
    std::vector<std::string> paths;
    QListWidget *list = fileList();
    if (!list)
        return paths;
    // Paths come in list order, not in the order of clicking, and the name box plays no part.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            paths.push_back(m_browser.pathOf(bytesOf(list->item(row))));
    return paths;
}

void FileDialog::onCommand(int id, int code) {
    // While a list is being filled every command is dropped, whichever control sent it.
    if (m_filling)
        return;
    switch (id) {
    case NameEdit:
        if (code == gui::EditChanged)
            takeTypedName();
        return;
    case FileList:
        if (code == gui::SelectionChanged || code == gui::DoubleClicked)
            pickFile(code == gui::DoubleClicked);
        return;
    case DirectoryList:
        if (code == gui::SelectionChanged || code == gui::DoubleClicked)
            pickDirectory(code == gui::DoubleClicked);
        return;
    case AllFiles:
        if (code == gui::Clicked)
            updateLists("*.*");
        return;
    case SecondsSwitch:
        if (code == gui::Clicked) {
            m_look.showSeconds = !m_look.showSeconds;
            // Repainting is enough: the items hold the full time, and only its drawing changes.
            if (QListWidget *list = fileList())
                list->viewport()->update();
        }
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

bool FileDialog::canClose() {
    QListWidget *directories = directoryList();
    // The browser is told whether the directory list has the focus, since OK pressed there can be
    // meant for the directory. Only Chosen lets the dialog close; Listed means the lists changed
    // instead.
    switch (m_browser.checkOk(directories && directories->hasFocus())) {
    case FileBrowser::Check::Listed:
        showListing();
        return false;
    case FileBrowser::Check::ListingFailed:
        platform::Beep();
        return false;
    case FileBrowser::Check::TooLong:
        message(TooLongPath, "Oops...", platform::Icon::Exclamation);
        // The controls are filled again after the message, so that they agree with the browser's
        // state after the check.
        showListing();
        return false;
    case FileBrowser::Check::Chosen:
        return true;
    }
    return false;
}

void FileDialog::keyPressEvent(QKeyEvent *event) {
    // Enter is used up here even when OK is disabled, so it cannot reach the base class and set
    // off something else. A form without an OK button counts as enabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *ok = control(Ok);
        if (!ok || ok->isEnabled())
            onCommand(Ok, gui::Clicked);
        return;
    }
    DialogBase::keyPressEvent(event);
}

void FileDialog::resizeEvent(QResizeEvent *event) {
    DialogBase::resizeEvent(event);
    // The room for the directory follows the label's width, so the text is shortened afresh after
    // each resize.
    showDirectory();
}

void FileDialog::showEvent(QShowEvent *event) {
    DialogBase::showEvent(event);
    // Only the first showing places the window; later ones leave it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        // Centred over the window that opened it, never above or left of the screen's corner.
        if (QWidget *owner = parentWidget()) {
            const QRect o = owner->window()->frameGeometry();
            const QSize size = frameGeometry().size();
            // With an owner from 100 to 899 and a dialog 600 wide, x is (999 - 600) / 2 = 199.
            // With an owner from 100 to 499 and a dialog 800 wide the result is negative, and 0 is
            // used.
            placeAt({std::max(0, (o.left() + o.right() - size.width()) / 2),
                     std::max(0, (o.top() + o.bottom() - size.height()) / 2)});
        }
    }
    // Repeated here because the label may have had another width when the constructor first filled
    // it.
    showDirectory();
}
