/*
 * Carries out the two picture commands on a scene the caller has prepared. Saving runs the dialog,
 * writes the file with the path, size and format chosen there, remembers the path and reports a
 * failure; copying renders the image straight to the clipboard.
 */
#include "picturecommands.h"

#include "picturedialog.h"
#include "qtplatform.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace orven::graph {
namespace {

const char *const Section = "Directories", *const Key = "Picture";

std::string defaultPicturePath() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("graph.png")).toStdString();
}

} // namespace

void savePicture(QWidget *owner, const std::string &settingsPath, const PlotScene &scene,
                 QSize shown) {
    // With no path remembered, the dialog starts on graph.png in the home directory.
    const std::string start =
        platform::ReadProfileString(settingsPath, Section, Key, defaultPicturePath());
    PictureDialog dialog(owner, start, shown);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string path = dialog.path();
    const platform::WriteResult written = writePicture(path, scene, dialog.size(), dialog.format());
    // Kept even when the write failed, so the next attempt starts from the same name.
    platform::WriteProfileString(settingsPath, Section, Key, path);
    if (!written)
        platform::MessageBox(platform::qt::HandleOf(owner),
                             platform::CannotWriteText(path, written), "Error",
                             platform::Icon::Exclamation);
}

void copyPicture(const PlotScene &scene, QSize shown, qreal ratio) {
    QGuiApplication::clipboard()->setImage(plotImage(scene, shown, ratio));
}

} // namespace orven::graph
