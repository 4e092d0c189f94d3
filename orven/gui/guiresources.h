// The process-wide fonts, brushes and cursors the windows draw with, made when the main window
// is constructed.
#pragma once

#include "shell/startup.h"

#include <QBrush>
#include <QFont>

#include <map>

class QCursor;

struct GuiResources {
    QFont NormalFont, BoldFont, LabelFont, SymbolFont;
    int LineHeight = 0;
    QBrush InFrameBrush, OutFrameBrush;
    std::map<int, const QCursor *> cursors;

    /// The cursor with identifier `id`, or null when the cursor module gave none.
    const QCursor *cursor(int id) const;
};

/// Makes the fonts, the cursors of the cursor module (in the order 313, 312, 310, 315, 319,
/// 314, 320, 317) and the frame brushes from [WindowColor] (written and read back here).
GuiResources MakeGuiResources(orven::AppState &app);
