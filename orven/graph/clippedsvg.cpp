/*
 * The caller paints on a device whose engine draws nothing itself: it forwards each primitive to
 * the painter of the newest part, and each part is an SVG generator writing into a memory buffer.
 * State changes are replayed on that painter, while a clip change only sets a flag that the next
 * drawing looks at. When the outer painter ends, the parts' painters end too and their buffers
 * become complete documents. These are then cut into head and body, and the bodies are joined in
 * painting order, so that later drawing still covers earlier drawing.
 */
#include "clippedsvg.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <memory>
#include <optional>
#include <vector>

namespace orven::graph {
namespace {

// These changes are not replayed on a part's painter; they decide where a new part begins, and the
// clip itself is written when the parts are joined.
constexpr QPaintEngine::DirtyFlags ClipFlags =
    QPaintEngine::DirtyClipEnabled | QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath;

// A generator that answers the metrics of the canvas as every part's generator does.
class MetricGenerator : public QSvgGenerator {
public:
    using QSvgGenerator::metric;
};

// Shared by the parts and the metrics device, so that view box, size and resolution agree and the
// joined bodies fit one coordinate system.
void setUp(QSvgGenerator &generator, QSize size, int dotsPerInch, const QString &title) {
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(dotsPerInch);
    generator.setTitle(title);
}

// One run of painting under one clip, written by a generator of its own.
struct Part {
    // The order of the members matters: they are destroyed in reverse, so the painter goes before
    // the generator it paints on, and the generator before the buffer it writes to.
    QBuffer buffer;
    QSvgGenerator generator;
    QPainter painter;
    std::optional<QPainterPath> clip; ///< in the canvas's pixels
};

// Hands every drawing on to the painter of the part of the present clip, with the state of the
// painter that drew it.
class SplittingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what it believes the engine lacks, so
    // the parts' painters get the drawing and its state as they were given.
    SplittingEngine(QSize size, int dotsPerInch, QString title)
        : QPaintEngine(AllFeatures), m_size(size), m_dotsPerInch(dotsPerInch),
          m_title(std::move(title)) {}

    bool begin(QPaintDevice *) override {
        m_parts.clear();
        m_clipChanged = true;
        return true;
    }
    bool end() override {
        // A painting that drew nothing still gets one part, because the joined document takes its
        // head from a part.
        if (m_parts.empty())
            target();
        // The generator writes its document when its painter ends; before this the buffers cannot
        // be split.
        for (auto &part : m_parts)
            part->painter.end();
        return true;
    }
    Type type() const override { return SVG; }

    void updateState(const QPaintEngineState &changed) override {
        if (changed.state() & ClipFlags)
            m_clipChanged = true;
        // Without a part there is no painter to update, and nothing is lost: openPart copies the
        // whole state to the painter it creates.
        if (!m_parts.empty())
            apply(changed, changed.state());
    }

    // Every forwarding method asks target() afresh, since the clip may have changed since the last
    // drawing and the painter it returned then may belong to a finished run.
    void drawRects(const QRect *rects, int count) override { target().drawRects(rects, count); }
    void drawRects(const QRectF *rects, int count) override { target().drawRects(rects, count); }
    void drawLines(const QLine *lines, int count) override { target().drawLines(lines, count); }
    void drawLines(const QLineF *lines, int count) override { target().drawLines(lines, count); }
    void drawEllipse(const QRectF &r) override { target().drawEllipse(r); }
    void drawEllipse(const QRect &r) override { target().drawEllipse(r); }
    void drawPath(const QPainterPath &path) override { target().drawPath(path); }
    void drawPoints(const QPointF *points, int count) override {
        target().drawPoints(points, count);
    }
    void drawPoints(const QPoint *points, int count) override {
        target().drawPoints(points, count);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override {
        drawPolygonOf(points, count, mode);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override {
        drawPolygonOf(points, count, mode);
    }
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &source) override {
        target().drawPixmap(r, pixmap, source);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &offset) override {
        target().drawTiledPixmap(r, pixmap, offset);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override {
        target().drawImage(r, image, source, flags);
    }
    void drawTextItem(const QPointF &at, const QTextItem &text) override {
        target().drawTextItem(at, text);
    }

    const std::vector<std::unique_ptr<Part>> &parts() const { return m_parts; }

private:
    // The fill rule arrives as the mode and not in the painter's state, so it has to be turned
    // into the matching call. OddEvenMode takes the default branch.
    template <class Point>
    void drawPolygonOf(const Point *points, int count, PolygonDrawMode mode) {
        QPainter &p = target();
        switch (mode) {
        case PolylineMode:
            p.drawPolyline(points, count);
            break;
        case ConvexMode:
            p.drawConvexPolygon(points, count);
            break;
        case WindingMode:
            p.drawPolygon(points, count, Qt::WindingFill);
            break;
        default:
            p.drawPolygon(points, count, Qt::OddEvenFill);
            break;
        }
    }

    // The clip path comes in logical coordinates and is mapped to canvas pixels, so clips set
    // under different transforms can be compared: x 0 … 50 under a shift of 10 becomes 10 … 60. No
    // clipping gives nullopt.
    std::optional<QPainterPath> presentClip() const {
        const QPainter *p = painter();
        if (!p || !p->hasClipping())
            return std::nullopt;
        return p->combinedTransform().map(p->clipPath());
    }

    // The painter of the part under the present clip; a new part when the clip changed.
    QPainter &target() {
        if (m_clipChanged || m_parts.empty()) {
            m_clipChanged = false;
            std::optional<QPainterPath> clip = presentClip();
            // The flag may be raised although the clip ends up as it was, for example after a save
            // and restore with nothing drawn between. Comparing the paths then continues the same
            // part.
            if (m_parts.empty() || m_parts.back()->clip != clip)
                openPart(std::move(clip));
        }
        return m_parts.back()->painter;
    }

    void openPart(std::optional<QPainterPath> clip) {
        auto part = std::make_unique<Part>();
        part->clip = std::move(clip);
        // Opened before the painter begins and without text translation, so that line ends stay
        // the plain ones split() searches for.
        part->buffer.open(QIODevice::WriteOnly);
        part->generator.setOutputDevice(&part->buffer);
        setUp(part->generator, m_size, m_dotsPerInch, m_title);
        part->painter.begin(&part->generator);
        // The part must be in the list before the state is applied, because apply() works on the
        // last part. A new painter has default pen, font and transform, hence the full set of
        // flags.
        m_parts.push_back(std::move(part));
        if (state)
            apply(*state, AllDirty);
    }

    void apply(const QPaintEngineState &s, DirtyFlags flags) {
        QPainter &p = m_parts.back()->painter;
        if (flags & DirtyPen)
            p.setPen(s.pen());
        if (flags & DirtyBrush)
            p.setBrush(s.brush());
        if (flags & DirtyBrushOrigin)
            p.setBrushOrigin(s.brushOrigin());
        if (flags & DirtyFont)
            p.setFont(s.font());
        if (flags & DirtyBackground)
            p.setBackground(s.backgroundBrush());
        if (flags & DirtyBackgroundMode)
            p.setBackgroundMode(s.backgroundMode());
        if (flags & DirtyTransform)
            p.setTransform(s.transform());
        if (flags & DirtyHints) {
            // setRenderHints touches just the hints it is given, so the old ones are cleared
            // first; otherwise a hint switched off by the caller would stay on here.
            p.setRenderHints(p.renderHints(), false);
            p.setRenderHints(s.renderHints(), true);
        }
        if (flags & DirtyCompositionMode)
            p.setCompositionMode(s.compositionMode());
        if (flags & DirtyOpacity)
            p.setOpacity(s.opacity());
    }

    QSize m_size;
    int m_dotsPerInch;
    QString m_title;
    bool m_clipChanged = true;
    // Held by pointer because a part can be neither copied nor moved, and its painter and
    // generator keep addresses inside it while the vector grows.
    std::vector<std::unique_ptr<Part>> m_parts;
};

// Answers size and resolution from a generator set up like those of the parts, so that text and
// layout measured on this device come out the same in the document.
class SplittingDevice : public QPaintDevice {
public:
    SplittingDevice(QSize size, int dotsPerInch, const QString &title)
        : m_engine(size, dotsPerInch, title) {
        setUp(m_metrics, size, dotsPerInch, title);
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const std::vector<std::unique_ptr<Part>> &parts() const { return m_engine.parts(); }

protected:
    int metric(PaintDeviceMetric m) const override { return m_metrics.metric(m); }

private:
    MetricGenerator m_metrics;
    // Mutable because paintEngine() is const in Qt's interface but has to hand out an engine that
    // can be changed.
    mutable SplittingEngine m_engine;
};

// Independent of the locale: the decimal sign is a point, as SVG requires, with at most 10
// significant digits.
QByteArray number(qreal v) {
    return QByteArray::number(v, 'g', 10);
}

// A clip equal to the path of its own bounding box becomes a rectangle. Any other is flattened to
// polygons, so curves turn into short straight pieces: (0,0), (10,0), (0,5) gives "M0,0 L10,0 L0,5
// Z".
QByteArray clipShape(const QPainterPath &clip) {
    const QRectF box = clip.boundingRect();
    QPainterPath rectangle;
    rectangle.addRect(box);
    if (clip == rectangle)
        return "<rect x=\"" + number(box.x()) + "\" y=\"" + number(box.y()) + "\" width=\"" +
               number(box.width()) + "\" height=\"" + number(box.height()) + "\"/>";
    QByteArray d;
    for (const QPolygonF &polygon : clip.toFillPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i)
            d += (i == 0 ? "M" : " L") + number(polygon[i].x()) + "," + number(polygon[i].y());
        d += " Z ";
    }
    return "<path d=\"" + d.trimmed() + "\"/>";
}

// The generator writes its head up to an empty <defs>, then one group with the painting, then
// the end of the document.
struct Document {
    QByteArray head, body;
};

// Cuts at the first end of the definitions and the last end of the document. If either mark is
// missing or they come in the wrong order, there is no result.
std::optional<Document> split(const QByteArray &svg) {
    static const QByteArray DefsEnd = "</defs>\n", End = "</svg>";
    const qsizetype defs = svg.indexOf(DefsEnd), end = svg.lastIndexOf(End);
    if (defs < 0 || end < defs)
        return std::nullopt;
    const qsizetype body = defs + DefsEnd.size();
    return Document{svg.left(defs), svg.mid(body, end - body)};
}

} // namespace

QByteArray clippedSvg(QSize size, int dotsPerInch, const QString &title,
                      const std::function<void(QPainter &)> &paint) {
    SplittingDevice device(size, dotsPerInch, title);
    {
        // The inner block ends this painter, and with it the engine and the parts, before the
        // buffers are read below.
        QPainter painter(&device);
        paint(painter);
    }
    QByteArray defs, bodies, head;
    int clips = 0;
    for (const auto &part : device.parts()) {
        const std::optional<Document> document = split(part->buffer.data());
        // One part that cannot be split makes the whole result empty, so no picture with a piece
        // missing is returned.
        if (!document)
            return {};
        // The parts were set up with the same size, resolution and title, so the first head serves
        // for the document.
        if (head.isEmpty())
            head = document->head;
        if (!part->clip) {
            bodies += document->body;
            continue;
        }
        // Only clipped parts are numbered, from clip1 on. A clip that returns after a different
        // one gets a new number and a second definition.
        const QByteArray id = "clip" + QByteArray::number(++clips);
        defs += "<clipPath id=\"" + id + "\">" + clipShape(*part->clip) + "</clipPath>\n";
        bodies += "<g clip-path=\"url(#" + id + ")\">\n" + document->body + "</g>\n";
    }
    // Clip paths lie beyond the tiny profile the generator names.
    head.replace("version=\"1.2\" baseProfile=\"tiny\"", "version=\"1.1\"");
    // The head was cut just before its definitions close, so the clip paths are added there and
    // the closing tag follows them.
    return head + defs + "</defs>\n" + bodies + "</svg>\n";
}

} // namespace orven::graph
