/* axisdraw: plot frames, ticks and labels, and the conversion between data and pixel
   coordinates. Texts are length-prefixed (byte 0 holds the length). */
#ifndef AXISDRAW_H
#define AXISDRAW_H

#include "platform/export.h"

#include <stdint.h>

#ifdef __cplusplus
class QPainter;
class QFont;
class QWidget;
class QBrush;
extern "C" {
#else
typedef struct QPainter QPainter;
typedef struct QFont QFont;
typedef struct QWidget QWidget;
typedef struct QBrush QBrush;
#endif

typedef struct Point16 {
    int16_t x, y;
} Point16;

typedef struct Rect16 {
    int16_t left, top, right, bottom;
} Rect16;

typedef struct AxisSettings AxisSettings;

ORVEN_EXPORT float GETMANTISSA(float value);
ORVEN_EXPORT int16_t GETEPOWER(float value);
ORVEN_EXPORT void DEL0INPOWER(unsigned char *text);
ORVEN_EXPORT void DATA2CLIENT(double x, double y, Point16 *pixel, const Rect16 *plot, double xmin,
                              double xmax, double ymin, double ymax);
ORVEN_EXPORT void CLIENT2DATA(double *x, double *y, int16_t px, int16_t py, const Rect16 *plot,
                              double xmin, double xmax, double ymin, double ymax);
ORVEN_EXPORT void AXES(int16_t flags, QPainter *dc, const QFont *xFont, const QFont *yFont,
                       QWidget *window, const QBrush *surround, const QBrush *plot,
                       uint32_t tickColour, AxisSettings *settings, Rect16 *plotRect, double xmin,
                       double xmax, double lymin, double lymax, double rymin, double rymax);

#ifdef __cplusplus
}
#endif

#endif
