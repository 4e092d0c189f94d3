// The program's cursors, drawn once on first use: 32 × 32 black-on-white shapes with their hot
// spots where the graph window expects them.
#include "ctrlpack.h"

#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPixmap>

#include <map>
#include <memory>

namespace {

using Draw = void (*)(QPainter &);

// makeCursor runs each shape function twice, with a thin and a thick pen, so these functions must
// leave the painter's pen alone.
void crossHair(QPainter &p) {
    p.drawLine(16, 2, 16, 30);
    p.drawLine(2, 16, 30, 16);
}

// The rectangle lies to the lower right of the hot spot, so the crossing point stays clear.
void zoomBand(QPainter &p) {
    crossHair(p);
    p.drawRect(20, 20, 10, 8);
}

void knot(QPainter &p) {
    p.drawEllipse(10, 10, 12, 12);
    p.drawLine(16, 0, 16, 31);
    p.drawLine(0, 16, 31, 16);
}

void boundary(QPainter &p) {
    p.drawLine(16, 2, 16, 30);
    p.drawLine(4, 16, 28, 16);
    p.drawLine(4, 16, 9, 11);
    p.drawLine(4, 16, 9, 21);
    p.drawLine(28, 16, 23, 11);
    p.drawLine(28, 16, 23, 21);
}

// The short strokes form an E to the right of the full-height line.
void referenceEnergy(QPainter &p) {
    p.drawLine(16, 0, 16, 31);
    p.drawLine(20, 4, 20, 12);
    p.drawLine(20, 4, 26, 4);
    p.drawLine(20, 8, 25, 8);
    p.drawLine(20, 12, 26, 12);
}

void deleteMode(QPainter &p) {
    p.drawLine(8, 8, 24, 24);
    p.drawLine(24, 8, 8, 24);
}

void deleteOverPoint(QPainter &p) {
    deleteMode(p);
    p.drawEllipse(4, 4, 24, 24);
}

void splineRegion(QPainter &p) {
    p.drawLine(16, 2, 16, 30);
    p.drawLine(10, 6, 10, 26);
    p.drawLine(22, 6, 22, 26);
}

struct Shape {
    Draw draw;
    int hotX, hotY;
};

// Keyed by the cursor id that callers pass to CtrlPackCursor; an id without an entry here has no
// cursor.
const std::map<int, Shape> &shapes() {
    static const std::map<int, Shape> table = {
        {313, {crossHair, 16, 16}},
        {312, {zoomBand, 16, 16}},
        {310, {knot, 16, 16}},
        {315, {boundary, 16, 16}},
        {319, {referenceEnergy, 16, 16}},
        {314, {deleteMode, 16, 16}},
        {317, {deleteOverPoint, 16, 16}},
        {320, {splineRegion, 16, 16}},
    };
    return table;
}

// In a QCursor, a pixel set in both bitmaps is black, one set only in the mask is white, and one
// set in neither is transparent.
QCursor makeCursor(const Shape &shape) {
    QBitmap bits(32, 32), mask(32, 32);
    bits.fill(Qt::color0);
    mask.fill(Qt::color0);
    {
        // The inner scopes end each painter before the cursor is made from the bitmaps.
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 1));
        shape.draw(p);
    }
    {
        // A white outline one pixel wide around the black shape keeps it visible on black.
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, 3));
        shape.draw(p);
    }
    return QCursor(bits, mask, shape.hotX, shape.hotY);
}

} // namespace

// Must be called on the GUI thread, as pixmaps and the unlocked cache require. The library keeps
// ownership: the pointer stays valid for later calls with the same id, and callers must not delete
// it.
extern "C" const QCursor *CtrlPackCursor(int id) {
    static std::map<int, std::unique_ptr<QCursor>> made;
    auto shape = shapes().find(id);
    if (shape == shapes().end())
        return nullptr;
    // Reached only for known ids, so unknown ones leave no empty entries in the cache.
    auto &slot = made[id];
    if (!slot)
        slot = std::make_unique<QCursor>(makeCursor(shape->second));
    return slot.get();
}
