// "Save picture": the file a picture of the graph is written to, its format (PNG or SVG) and its
// width and height in pixels. The format follows the file name's suffix and the suffix the
// format; OK takes only a name that is not blank and asks before an existing file is replaced.
#pragma once

#include "plotexport.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class PictureDialog : public QDialog {
    Q_OBJECT
public:
    /// The controls' identifiers (object names "id" + number).
    enum Control { Ok = 1, Cancel = 2, FileName = 901, Format = 902, Width = 903, Height = 904 };

    /// Starts on `path` (its suffix chooses the format) at `size`.
    PictureDialog(QWidget *owner, const std::string &path, QSize size);

    std::string path() const;
    orven::graph::PictureFormat format() const;
    QSize size() const;

    void accept() override;

private:
    void nameEdited(const QString &name);
    void formatChosen(int index);

    QLineEdit *m_name;
    QComboBox *m_format;
    QSpinBox *m_width, *m_height;
    QPushButton *m_ok;
};
