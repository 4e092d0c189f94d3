/* ctrlpack: the custom controls of every dialog, created by class name for the program's dialog
   loader, and the program's cursors by identifier. */
#ifndef CTRLPACK_H
#define CTRLPACK_H

#include "platform/export.h"

#ifdef __cplusplus
class QWidget;
class QCursor;
extern "C" {
#else
typedef struct QWidget QWidget;
typedef struct QCursor QCursor;
#endif

/* Creates a widget of the module's class `className` under `parent`, or returns null when the
   module has no class of that name. */
ORVEN_EXPORT QWidget *CreateControl(const char *className, QWidget *parent);

/* The cursor with resource identifier `id` (310, 312, 313, 314, 315, 317, 319, 320), or null for
   an unknown identifier. The module owns the cursor; it lives until the module is unloaded. */
ORVEN_EXPORT const QCursor *CtrlPackCursor(int id);

#ifdef __cplusplus
}
#endif

#endif
