/* ctrlpack: the custom controls of every dialog, created by class name for the program's dialog
   loader, and the program's cursors by identifier. */
#ifndef CTRLPACK_H
#define CTRLPACK_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
class QWidget;
class QCursor;
extern "C" {
#else
typedef struct QWidget QWidget;
typedef struct QCursor QCursor;
#endif

/* Creates a widget of the module's class `className` ("ScrollButtons", "FlatButton" or
   "ReliefFrame") under `parent`, or returns null when the module has no class of that name. The
   caller (or `parent`) owns the widget. Every control reports to its owner through the Qt signal
   notify(int): a FlatButton gives 0 per click, a ScrollButtons control the arrow (1 to 4) per
   click and per repeat while an arrow is held; a ReliefFrame never notifies. */
ORVEN_EXPORT QWidget *CreateControl(const char *className, QWidget *parent);

/* Lists the module's window classes for a form editor, in the order ScrollButtons, FlatButton,
   ReliefFrame: stores up to `capacity` class names in `names` (null: none stored) and returns
   the number of classes (3). The names are zero-terminated and owned
   by the module; they live until it is unloaded. */
ORVEN_EXPORT int16_t LISTCLASSES(const char **names, int16_t capacity);

/* The cursor with resource identifier `id` (310, 312, 313, 314, 315, 317, 319, 320), or null for
   an unknown identifier. The module owns the cursor; it lives until the module is unloaded. */
ORVEN_EXPORT const QCursor *CtrlPackCursor(int id);

#ifdef __cplusplus
}
#endif

#endif
