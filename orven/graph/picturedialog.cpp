/*
 * Asks for a picture's file name, format and pixel size, and keeps the name's suffix and the
 * format list in step. Typing a known suffix selects its format, and choosing a format rewrites
 * the suffix; both look the suffix up in the one Formats table. Accepting asks before an existing
 * file is overwritten. The caller reads path(), format() and size() once the dialog has been
 * accepted.
 */
#include "picturedialog.h"

#include "qtplatform.h"

#include "platform/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace og = orven::graph;

namespace {

constexpr int MinSide = 16;

struct FormatName {
    og::PictureFormat format;
    const char *text, *suffix;
};
// The combo box is filled in this order, so its index is also the index into this table.
constexpr FormatName Formats[] = {{og::PictureFormat::Png, "PNG image", "png"},
                                  {og::PictureFormat::Svg, "SVG drawing", "svg"}};

// The index of the format a suffix names, -1 for none.
int formatOfSuffix(const QString &suffix) {
    // Case does not matter: "PNG" gives 0, while "jpg" and an empty suffix give -1.
    for (int i = 0; i < static_cast<int>(std::size(Formats)); ++i)
        if (suffix.compare(QLatin1String(Formats[i].suffix), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QSpinBox *sideBox(int value, const QString &name) {
    auto *box = new QSpinBox;
    // The range goes first, as a spin box starts with 0 to 99 and would cut 800 to 99. A side
    // outside the range is moved to its nearer end.
    box->setRange(MinSide, og::MaxPictureSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" px"));
    box->setAccessibleName(name);
    return box;
}

void identify(QWidget *w, int id) {
    w->setObjectName(QStringLiteral("id%1").arg(id));
}

} // namespace

PictureDialog::PictureDialog(QWidget *owner, const std::string &path, QSize size)
    : QDialog(owner), m_name(new QLineEdit(QString::fromStdString(path))), m_format(new QComboBox),
      m_width(sideBox(size.width(), QStringLiteral("Width"))),
      m_height(sideBox(size.height(), QStringLiteral("Height"))) {
    setWindowTitle(QStringLiteral("Save picture"));
    m_name->setAccessibleName(QStringLiteral("File name"));
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    for (const FormatName &f : Formats)
        m_format->addItem(QString::fromLatin1(f.text));
    m_format->setAccessibleName(QStringLiteral("Format"));
    // An unknown or missing suffix gives -1, which max turns into the first entry, PNG.
    m_format->setCurrentIndex(std::max(0, formatOfSuffix(QFileInfo(m_name->text()).suffix())));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    identify(m_ok, Ok);
    identify(buttons->button(QDialogButtonBox::Cancel), Cancel);
    identify(m_name, FileName);
    identify(m_format, Format);
    identify(m_width, Width);
    identify(m_height, Height);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("File &name:"), m_name);
    form->addRow(QStringLiteral("&Format:"), m_format);
    form->addRow(QStringLiteral("&Width:"), m_width);
    form->addRow(QStringLiteral("&Height:"), m_height);
    // The fields and buttons were made without a parent; installing the layouts on the dialog
    // makes them its children, and it deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PictureDialog::reject);
    // textEdited and activated report the user's actions only. The setText in formatChosen and the
    // setCurrentIndex in nameEdited therefore do not call the other handler back.
    connect(m_name, &QLineEdit::textEdited, this, &PictureDialog::nameEdited);
    connect(m_format, &QComboBox::activated, this, &PictureDialog::formatChosen);
    // The initial text emits no textEdited, so the OK button's state is set by hand; m_ok must
    // exist by now.
    nameEdited(m_name->text());
}

std::string PictureDialog::path() const {
    // A relative name is resolved against the current directory.
    return QFileInfo(m_name->text().trimmed()).absoluteFilePath().toStdString();
}

og::PictureFormat PictureDialog::format() const {
    // An empty selection has index -1 and is read as the first format.
    return Formats[std::max(0, m_format->currentIndex())].format;
}

QSize PictureDialog::size() const {
    return {m_width->value(), m_height->value()};
}

void PictureDialog::nameEdited(const QString &name) {
    m_ok->setEnabled(!name.trimmed().isEmpty());
    const int named = formatOfSuffix(QFileInfo(name.trimmed()).suffix());
    // With an unknown or half-typed suffix the format chosen last stays.
    if (named >= 0)
        m_format->setCurrentIndex(named);
}

// A name with a picture suffix, or with none, gets the chosen format's; any other suffix is the
// user's and stays.
void PictureDialog::formatChosen(int index) {
    const QString name = m_name->text().trimmed();
    const QFileInfo info(name);
    const QString suffix = QString::fromLatin1(Formats[index].suffix);
    // With SVG chosen, "plot.png" and "plot" both become "plot.svg", but "data.txt" is left alone.
    if (name.isEmpty() || (!info.suffix().isEmpty() && formatOfSuffix(info.suffix()) < 0))
        return;
    // The extra 1 removes the dot: "plot.png" has 8 characters, less 3 and 1 leaves "plot".
    const QString stem =
        info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    m_name->setText(stem + QLatin1Char('.') + suffix);
}

void PictureDialog::accept() {
    if (m_name->text().trimmed().isEmpty())
        return;
    // The existence test uses the same absolute path the caller gets from path(), so the question
    // is about the file that will be written.
    const std::string chosen = path();
    const QFileInfo info(QString::fromStdString(chosen));
    // Any answer but Yes returns without closing, so the entries stay and another name can be
    // tried.
    if (info.exists() && platform::MessageBox(platform::qt::HandleOf(this),
                                              "File \"" + chosen + "\" already exists.  Overwrite?",
                                              "Warning", platform::Icon::Question,
                                              platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    QDialog::accept();
}
