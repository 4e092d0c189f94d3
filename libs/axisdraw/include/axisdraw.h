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

#pragma pack(push, 1)

/* The font-choice record (46 bytes) in which the program keeps each label font's choice. The
   library reads only rgbColors (red in the low byte, then green, then blue); the handle and
   pointer fields keep their 16- and 32-bit slots so that the record's layout stays the same
   everywhere, and hold no pointers in this program. */
typedef struct CHOOSEFONT {
    uint32_t structSize; /* 46 */
    uint16_t owner;
    uint16_t deviceContext;
    uint32_t logFont;
    int16_t pointSize;
    uint32_t flags;
    uint32_t rgbColors;
    uint32_t custData;
    uint32_t hook;
    uint32_t templateName;
    uint16_t instance;
    uint32_t style;
    uint16_t fontType;
    int16_t sizeMin;
    int16_t sizeMax;
} CHOOSEFONT;

/* XStep, YStep: > 0 automatic (the step found is written back), 0 automatic without ticks
   and labels (stays 0), < 0 a fixed step of the absolute value. XMinor, YMinor: minor-division
   codes 0 (none) to 4. XFixed, YFixed: fixed-point (1) or compact scientific (0) labels. */
struct AxisSettings {
    float XStep;
    float YStep;
    int16_t XMinor;
    int16_t YMinor;
    uint8_t XFixed;
    uint8_t YFixed;
    CHOOSEFONT XFont;
    CHOOSEFONT YFont;
};

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(CHOOSEFONT) == 46, "the font-choice record is 46 bytes");
static_assert(sizeof(AxisSettings) == 106, "AxisSettings is a packed 106-byte record");
#else
_Static_assert(sizeof(CHOOSEFONT) == 46, "the font-choice record is 46 bytes");
_Static_assert(sizeof(AxisSettings) == 106, "AxisSettings is a packed 106-byte record");
#endif

ORVEN_EXPORT float GETMANTISSA(float value);
ORVEN_EXPORT int16_t GETEPOWER(float value);
ORVEN_EXPORT void DEL0INPOWER(unsigned char *text);
/* DATA2CLIENT: the data minimum maps one pixel inside the left (bottom) edge of the plot
   rectangle, the maximum one pixel inside the right (top) edge. Each coordinate is held within
   -S ... S, S the screen width (at most 32767): larger values and +infinity give S, smaller ones
   and -infinity -S, and a NaN coordinate (a NaN value, or 0/0 from equal limits) gives -S, a
   point far off the plot, never an undefined conversion. CLIENT2DATA is the inverse without
   holding. */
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
