// Placeholder until the axes are written.
#include "axisdraw.h"

extern "C" {
float GETMANTISSA(float) { return 0; }
int16_t GETEPOWER(float) { return 0; }
void DEL0INPOWER(unsigned char *) {}
void DATA2CLIENT(double, double, Point16 *pixel, const Rect16 *, double, double, double, double) {
    pixel->x = pixel->y = 0;
}
void CLIENT2DATA(double *x, double *y, int16_t, int16_t, const Rect16 *, double, double, double,
                 double) {
    *x = *y = 0;
}
void AXES(int16_t, QPainter *, const QFont *, const QFont *, QWidget *, const QBrush *,
          const QBrush *, uint32_t, AxisSettings *, Rect16 *, double, double, double, double,
          double, double) {}
}
