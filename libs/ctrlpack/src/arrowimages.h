// The arrow pictures of a scroll-buttons control: black triangles on the button face, each with
// a disabled copy beside it, grey with a light edge on its lower-right side.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace ctrlpack {

struct ReliefColours;

enum class ArrowPixel : uint8_t { Face, Arrow, Grey, Light };

class ArrowImage {
public:
    ArrowImage(int width, int height);

    ArrowPixel at(int x, int y) const { return m_pixels[y * m_width + x]; }
    void set(int x, int y, ArrowPixel value) { m_pixels[y * m_width + x] = value; }

    /// Copies the part `source` to `at`, the face, grey and light pixels in the given colours.
    void draw(QPainter &p, QRect source, QPoint at, const ReliefColours &colours) const;

private:
    int m_width;
    std::vector<ArrowPixel> m_pixels;
};

/// 16 × 10: up triangle (rows 0–3) over down triangle (rows 5–8); disabled from column 8.
const ArrowImage &verticalArrows();
/// 20 × 8: left triangle (columns 0–3) and right triangle (columns 5–8); disabled from column 10.
const ArrowImage &horizontalArrows();
/// 6 × 3: a five-pixel cross whose halves are the small arrows; disabled from column 3.
const ArrowImage &smallArrows();

} // namespace ctrlpack
