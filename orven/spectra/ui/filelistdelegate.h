// The entries of the file dialogs' lists as they are drawn: a space and the name in the entry's
// colour, and for a file its size at a column after the widest name and its modification time
// further right (with seconds when the dialog shows them). The colour of an entry is its
// foreground role; selected entries take the highlight colours.
#pragma once

#include <QStyledItemDelegate>

/// What the delegate needs of its dialog while it draws.
struct FileListLook {
    /// The width of the widest name shown; it only grows.
    int nameColumnWidth = 120;
    bool showSeconds = false;
};

/// The item data of a list entry besides its shown text.
enum FileListRole {
    NameBytesRole = Qt::UserRole, ///< QByteArray: the name as the directory holds it
    SizeRole,                     ///< qulonglong, for a file whose size could be read
    TimeRole,                     ///< qint64: seconds since the epoch, with SizeRole
};

class FileListDelegate : public QStyledItemDelegate {
public:
    FileListDelegate(const FileListLook &look, int lineHeight, QObject *parent)
        : QStyledItemDelegate(parent), m_look(look), m_lineHeight(lineHeight) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// Where the size starts, from the entry's left edge.
    int sizeColumn() const { return m_look.nameColumnWidth + 10; }
    /// Where the time starts, from the entry's left edge, for a font of `averageWidth`.
    int timeColumn(int averageWidth) const;

private:
    const FileListLook &m_look;
    int m_lineHeight;
};
