/* leafhead: custom window classes, created by class name for the program's dialog loader. */
#ifndef LEAFHEAD_H
#define LEAFHEAD_H

#include "platform/export.h"

#ifdef __cplusplus
class QWidget;
extern "C" {
#else
typedef struct QWidget QWidget;
#endif

/* Creates a widget of the module's class `className` under `parent`, or returns null when the
   module has no class of that name. */
ORVEN_EXPORT QWidget *CreateControl(const char *className, QWidget *parent);

#ifdef __cplusplus
}
#endif

#endif
