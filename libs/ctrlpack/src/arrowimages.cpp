/*
 * Builds three small pixel pictures in memory and paints parts of them one pixel at a time. Each
 * maker sets the enabled arrows in the left half, and withDisabledCopy then derives the right half
 * from them. The accessors build a picture on their first call and return the same constant object
 * afterwards. Pixels hold roles, not colours: draw turns them into colours, so one picture serves
 * whatever colours the caller passes.
 */
#include "arrowimages.h"

#include "reliefcolours.h"

#include <QPainter>

namespace ctrlpack {

ArrowImage::ArrowImage(int width, int height)
    : m_width(width), m_pixels(width * height, ArrowPixel::Face) {}

// `source` must lie within the picture, since at() checks no bounds. Face pixels are painted too,
// so what was under the arrow is covered.
void ArrowImage::draw(QPainter &p, QRect source, QPoint at, const ReliefColours &colours) const {
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            QColor c;
            // The parameter `at` hides the method of that name, hence `this->`.
            switch (this->at(source.x() + x, source.y() + y)) {
            case ArrowPixel::Face:
                c = colours.face;
                break;
            case ArrowPixel::Arrow:
                c = Qt::black;
                break;
            case ArrowPixel::Grey:
                c = colours.shadow;
                break;
            case ArrowPixel::Light:
                c = colours.highlight;
                break;
            }
            p.fillRect(at.x() + x, at.y() + y, 1, 1, c);
        }
}

namespace {

// The enabled arrows fill the left `half` columns; the disabled copy to their right is the same
// shape in grey over a light copy moved one pixel right and down.
ArrowImage withDisabledCopy(ArrowImage image, int half, int height) {
    std::vector<QPoint> arrow;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < half; ++x)
            if (image.at(x, y) == ArrowPixel::Arrow)
                arrow.emplace_back(x, y);
    // Light goes first so that grey wins where the two overlap. The bounds matter for the small
    // cross: its pixel (2, 1) would move to (3, 2), outside the 3-column half.
    for (const QPoint &p : arrow)
        if (p.x() + 1 < half && p.y() + 1 < height)
            image.set(half + p.x() + 1, p.y() + 1, ArrowPixel::Light);
    for (const QPoint &p : arrow)
        image.set(half + p.x(), p.y(), ArrowPixel::Grey);
    return image;
}

ArrowImage makeVertical() {
    ArrowImage image(16, 10);
    // k = 0 sets the tips, column 3 in rows 0 and 8; k = 3 sets the bases, columns 0 to 6 in rows
    // 3 and 5.
    for (int k = 0; k < 4; ++k)
        for (int x = 3 - k; x <= 3 + k; ++x) {
            image.set(x, k, ArrowPixel::Arrow);     // up, rows 0–3
            image.set(x, 8 - k, ArrowPixel::Arrow); // down, rows 5–8
        }
    return withDisabledCopy(image, 8, 10);
}

ArrowImage makeHorizontal() {
    ArrowImage image(20, 8);
    for (int k = 0; k < 4; ++k)
        for (int y = 3 - k; y <= 3 + k; ++y) {
            image.set(k, y, ArrowPixel::Arrow);     // left, tip in column 0
            image.set(8 - k, y, ArrowPixel::Arrow); // right, tip in column 8
        }
    return withDisabledCopy(image, 10, 8);
}

ArrowImage makeSmall() {
    ArrowImage image(6, 3);
    for (int k = 0; k < 3; ++k) {
        image.set(k, 1, ArrowPixel::Arrow);
        image.set(1, k, ArrowPixel::Arrow);
    }
    return withDisabledCopy(image, 3, 3);
}

} // namespace

const ArrowImage &verticalArrows() {
    static const ArrowImage image = makeVertical();
    return image;
}

const ArrowImage &horizontalArrows() {
    static const ArrowImage image = makeHorizontal();
    return image;
}

const ArrowImage &smallArrows() {
    static const ArrowImage image = makeSmall();
    return image;
}

} // namespace ctrlpack
