/* leafhead: the notebook tab LeafHead, created by class name for the program's dialog loader.

   A tab is a QWidget of class "LeafHead" whose objectName is "id<N>". Clicking a tab that is not
   the current tab of its dialog (its parent widget) makes it current, brings its row to the front
   and emits the Qt signal `notify(int)` with code 0. Each tab has the read-only Qt properties
   `current` (bool: this tab is its dialog's current tab) and `currentTabId` (int: the identifier
   of its dialog's current tab, 0 for none). */
#ifndef LEAFHEAD_H
#define LEAFHEAD_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
class QWidget;
extern "C" {
#else
typedef struct QWidget QWidget;
#endif

/* Creates a widget of the module's class `className` under `parent`, or returns null when the
   module has no class of that name. */
ORVEN_EXPORT QWidget *CreateControl(const char *className, QWidget *parent);

/* The names of the module's classes for a dialog editor: stores up to `capacity` of them in
   `names` (static texts owned by the module) and returns how many classes there are. */
ORVEN_EXPORT int16_t LISTCLASSES(const char **names, int16_t capacity);

#ifdef __cplusplus
}
#endif

#endif
