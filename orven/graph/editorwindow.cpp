#include "editorwindow.h"

#include "dialogbase.h"

#include "platform/profile.h"
#include "qtplatform.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QWindow>

#include <algorithm>
#include <filesystem>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr int EditControl = 200;
constexpr int SaveFileCommand = 111;
constexpr int BottomGap = 20; // pixels left free below the window

QPointer<EditorWindow> &openEditor() {
    static QPointer<EditorWindow> editor;
    return editor;
}

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A pattern, a directory or a missing file is not read.
bool readRegularFile(const std::string &path, std::string &bytes) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && platform::ReadWholeFile(path, bytes);
}

// The file a save replaces: the target of a symbolic link, so that the link stays a link.
std::string fileBehind(const std::string &path) {
    std::error_code ec;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    return ec ? path : target.string();
}

} // namespace

EditorWindow *EditorWindow::open(QWidget *owner, const std::string &path, const QFont &font,
                                 int line) {
    if (EditorWindow *editor = openEditor()) {
        editor->raise();
        editor->activateWindow();
        return editor;
    }
    EditorWindow *editor = nullptr;
    {
        WaitCursor wait;
        std::string bytes;
        if (readRegularFile(path, bytes))
            editor = new EditorWindow(owner ? owner->window() : nullptr, path,
                                      decodeTextFile(bytes), font);
    }
    if (!editor) {
        platform::Beep();
        return nullptr;
    }
    openEditor() = editor;
    // A dialog that opened the editor finishes only after the editor agreed to close.
    DialogBase::addFinishGuard(&EditorWindow::closeWithOwner);
    editor->show();
    editor->putCaretAt(line);
    return editor;
}

EditorWindow *EditorWindow::current() {
    return openEditor();
}

bool EditorWindow::closeWithOwner(QWidget *owner) {
    EditorWindow *editor = openEditor();
    if (!editor || !owner || editor->owner() != owner->window())
        return true;
    return editor->closeAlongWithOwner(Buttons::YesNoCancel);
}

EditorWindow::EditorWindow(QWidget *owner, const std::string &path, const DecodedTextFile &file,
                           const QFont &font)
    : QMainWindow(owner), m_path(path), m_form(file.form), m_edit(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("editor"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_edit->setObjectName(QStringLiteral("id%1").arg(EditControl));
    m_edit->setAccessibleName(QString::fromStdString(path));
    m_edit->setFont(font);
    // One row per line of the file, so that the caption's line is the file's line.
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(file.text);
    m_edit->document()->setModified(false);
    setCentralWidget(m_edit);

    QAction *saveFile =
        menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Save File"));
    saveFile->setObjectName(QStringLiteral("id%1").arg(SaveFileCommand));
    saveFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveFile, &QAction::triggered, this, &EditorWindow::saveFromMenu);

    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, &EditorWindow::showCaretLine);
    showCaretLine();
    if (owner)
        owner->installEventFilter(this);
    placeOnScreen();
}

bool EditorWindow::isModified() const {
    return m_edit->document()->isModified();
}

QString EditorWindow::text() const {
    // The raw text keeps every character as typed (the plain text turns no-break spaces into
    // blanks); its lines are separated by the paragraph separator.
    QString raw = m_edit->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

bool EditorWindow::save() {
    if (!isModified())
        return true;
    std::optional<std::string> bytes = encodeTextFile(text(), m_form);
    if (!bytes) {
        complain("Cannot write the file " + m_path +
                 " as Latin-1 text: some characters typed have no Latin-1 form");
        return false;
    }
    if (!platform::WriteFileAtomically(fileBehind(m_path), *bytes)) {
        complain("Cannot write the file " + m_path);
        return false;
    }
    m_edit->document()->setModified(false);
    return true;
}

void EditorWindow::complain(const std::string &text) {
    platform::MessageBox(platform::qt::HandleOf(this), text, "Editor error", Icon::Exclamation);
}

void EditorWindow::placeOnScreen() {
    QScreen *screen = owner() ? owner()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The right half of the screen, below the caption and menu bar of a window at its top.
    const int x = area.left() + area.width() / 2;
    const int y = area.top() + captionHeight + menuBar()->sizeHint().height();
    const QRect frame(x, y, area.right() + 1 - x, area.bottom() + 1 - y - BottomGap);
    // The frame is known once the platform window exists, on some platforms only after it is
    // shown; until then it is taken as a caption.
    create();
    QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (margins.isNull())
        margins = QMargins(0, captionHeight, 0, 0);
    setGeometry(frame.marginsRemoved(margins));
}

void EditorWindow::putCaretAt(int line) {
    if (line <= 0)
        return;
    const QTextDocument *document = m_edit->document();
    m_edit->setTextCursor(
        QTextCursor(document->findBlockByNumber(std::min(line, document->blockCount()) - 1)));
    m_edit->centerCursor();
}

void EditorWindow::showCaretLine() {
    const int line = m_edit->textCursor().blockNumber() + 1;
    setWindowTitle(QString::fromStdString(m_path) + QStringLiteral(" (line #") +
                   QString::number(line) + u')');
}

void EditorWindow::saveFromMenu() {
    if (save())
        activateOwner();
}

bool EditorWindow::agreeToClose(Buttons choices) {
    if (!isModified())
        return true;
    switch (platform::MessageBox(platform::qt::HandleOf(this),
                                 "Save the changes to " + m_path + "?", "Edit", Icon::Question,
                                 choices)) {
    case Answer::Yes:
        return save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

bool EditorWindow::closeAlongWithOwner(Buttons choices) {
    if (!agreeToClose(choices))
        return false;
    m_closingWithOwner = true;
    close();
    return true;
}

void EditorWindow::activateOwner() {
    if (QWidget *o = owner()) {
        o->raise();
        o->activateWindow();
    }
}

void EditorWindow::closeEvent(QCloseEvent *event) {
    if (!m_closingWithOwner && !agreeToClose(Buttons::YesNoCancel)) {
        event->ignore();
        return;
    }
    event->accept();
    if (openEditor() == this)
        openEditor() = nullptr;
    if (QWidget *o = owner())
        o->removeEventFilter(this);
    if (!m_closingWithOwner)
        activateOwner();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == owner() && !m_closingWithOwner) {
        if (event->type() == QEvent::Close && !closeAlongWithOwner(Buttons::YesNoCancel)) {
            event->ignore();
            return true;
        }
        // A dialog that finishes hides without a close event reaching here, and it cannot be
        // kept open: the changes are saved or dropped.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            closeAlongWithOwner(Buttons::YesNo);
    }
    return QMainWindow::eventFilter(watched, event);
}
