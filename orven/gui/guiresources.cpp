#include "guiresources.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

// The platform's default GUI font at a given pixel height.
QFont guiFont(int pixelHeight, int weight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelHeight);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QColor colourOf(const orven::LineSpec &spec) {
    return QColor(spec.red, spec.green, spec.blue);
}

} // namespace

const QCursor *GuiResources::cursor(int id) const {
    auto it = cursors.find(id);
    return it == cursors.end() ? nullptr : it->second;
}

GuiResources MakeGuiResources(orven::AppState &app) {
    GuiResources r;
    r.NormalFont = guiFont(10, QFont::Normal);
    r.BoldFont = guiFont(10, QFont::Bold);
    r.LabelFont = guiFont(10, QFont::Normal);
    // Greek letters are drawn as themselves, so the symbol font is the GUI font, two pixels
    // smaller than the system font.
    int systemHeight = QFontMetrics(QApplication::font()).height();
    r.SymbolFont = guiFont(std::max(6, systemHeight - 2), QFont::Normal);
    r.LineHeight = QFontMetrics(r.NormalFont).boundingRect(QStringLiteral("bla_bla")).height();

    using CursorEntry = const QCursor *(*)(int);
    if (auto entry =
            reinterpret_cast<CursorEntry>(app.libraries.entry("ctrlpack", "CtrlPackCursor")))
        for (int id : {313, 312, 310, 315, 319, 314, 320, 317})
            r.cursors[id] = entry(id);

    orven::SetUpFrameColours(app);
    r.InFrameBrush = QBrush(colourOf(app.InFrame));
    r.OutFrameBrush = QBrush(colourOf(app.OutFrame));
    return r;
}
