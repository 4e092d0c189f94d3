/* leafbody: the notebook page LeafBody, created by class name for the program's dialog loader.

   A page is a QWidget of class "LeafBody" that draws the frame of a notebook page, open under
   the current tab of the LeafHead tabs beside it in the same dialog (its parent widget). Qt
   properties: `text` (the page's name, QString) and `active` (bool, default true: a second,
   inner relief line). The page takes no mouse input. */
#ifndef LEAFBODY_H
#define LEAFBODY_H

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
