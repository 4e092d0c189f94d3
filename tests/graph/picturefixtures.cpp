/*
 * Gives the picture tests a way to count what a plot should hold and a way to act on the window as
 * a user. The curve count comes from the plot's own rows and the SVG reader lists the painted
 * paths, so a test can hold one against the other. The menu and dialog helpers work through mouse
 * and key events and report a missing menu item or dialog as a test failure themselves. The wait
 * for the dialog returns at once and acts from the event loop, so it must be set up before the
 * step that opens the dialog.
 */
#include "picturefixtures.h"

#include "harness.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>
#include <map>

namespace og = orven::graph;

namespace picture_test {
namespace {

// Values of a row's `style.style` that keep the row out of the count of line curves.
constexpr int DotsStyle = 1, NoLineStyle = 5;

// A line needs two neighbouring points that are finite in both energy and value. Values such as 1,
// NaN, 2, NaN give no line, while 1, 2, NaN give one. The work range is cut to the valid indices
// first, and a range of one point or none yields false.
bool hasLine(const orven::Spectrum &s, const orven::Curve &values) {
    const int first = std::max<int>(0, s.Params.WorkFirst);
    const int last = std::min<int>(orven::MaxPointIndex, s.Params.WorkLast);
    auto finite = [&](int i) {
        return std::isfinite((*s.Energy)[static_cast<size_t>(i)]) &&
               std::isfinite(values[static_cast<size_t>(i)]);
    };
    // Stops one short of `last` because each step also reads point `i + 1`.
    for (int i = first; i < last; ++i)
        if (finite(i) && finite(i + 1))
            return true;
    return false;
}

} // namespace

int drawnLineCurves(const std::vector<const orven::Spectrum *> &spectra,
                    const og::RowOptions &options) {
    int count = 0;
    for (const orven::Spectrum *s : spectra)
        for (const og::PlotRow &row : og::plotRowsOf(*s, options))
            if (row.kind == og::RowKind::Curve && row.style.style != DotsStyle &&
                row.style.style != NoLineStyle && hasLine(*s, *row.values))
                ++count;
    return count;
}

// Keeps a stack of open elements so that a path inherits stroke and clip from the groups around
// it. Only the innermost clip is kept; nested clips are not intersected.
SvgContents readSvg(const QByteArray &svg) {
    // What an element passes on to its children.
    struct Open {
        QString stroke, clipId;
        bool definesClip = false;
    };
    SvgContents contents;
    std::vector<Open> open;
    std::map<QString, QRectF> clipRects;
    std::vector<QString> pathClips;
    QString definingClip;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Each start element pushes one entry, and the reader reports an end only for an
            // element it has opened, so the stack cannot be empty here.
            open.pop_back();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Starts as a copy of the parent's state, which the element's own attributes then
        // override.
        Open element = open.empty() ? Open{} : open.back();
        if (a.hasAttribute(QLatin1String("stroke")))
            element.stroke = a.value(QLatin1String("stroke")).toString();
        const QString clip = a.value(QLatin1String("clip-path")).toString();
        // "url(#c1)" loses its first five characters and its last one, leaving "c1". Other values
        // leave the inherited clip in place.
        if (clip.startsWith(QLatin1String("url(#")))
            element.clipId = clip.mid(5).chopped(1);
        const QStringView name = xml.name();
        if (name == QLatin1String("clipPath")) {
            // Children inherit the flag, so shapes inside a clipPath are never counted as painted
            // paths.
            element.definesClip = true;
            definingClip = a.value(QLatin1String("id")).toString();
        } else if (name == QLatin1String("rect") && element.definesClip) {
            auto v = [&](const char *key) { return a.value(QLatin1String(key)).toDouble(); };
            clipRects[definingClip] = QRectF(v("x"), v("y"), v("width"), v("height"));
        } else if (name == QLatin1String("path") && !element.definesClip) {
            SvgPath path;
            path.stroke = element.stroke;
            path.d = a.value(QLatin1String("d")).toString();
            contents.paths.push_back(path);
            pathClips.push_back(element.clipId);
        } else if (name == QLatin1String("text")) {
            ++contents.texts;
        }
        open.push_back(element);
    }
    // The reader also reaches its end on an error, so paths found before the fault are still
    // returned and callers should check `wellFormed` first.
    contents.wellFormed = !xml.hasError();
    contents.error = xml.errorString();
    // Clips are looked up after the whole document is read, since a definition may follow its use.
    // `pathClips` runs parallel to `contents.paths`. A clip without a rectangle sets `clipped` but
    // leaves `clip` empty.
    for (size_t i = 0; i < pathClips.size(); ++i) {
        contents.paths[i].clipped = !pathClips[i].isEmpty();
        if (auto found = clipRects.find(pathClips[i]); found != clipRects.end())
            contents.paths[i].clip = found->second;
    }
    return contents;
}

void chooseFromMenu(QWidget *view, QPoint at, const QString &text) {
    bool found = false;
    gui_test::withPopUpMenu(
        [&] {
            QTest::mousePress(view, Qt::RightButton, {}, at);
            QTest::mouseRelease(view, Qt::RightButton, {}, at);
        },
        [&](QMenu &menu) {
            // Notes whether the item is there at all, by exact text, so that a missing one is
            // reported by name below.
            for (QAction *action : menu.actions())
                found = found || action->text() == text;
        },
        text);
    EXPECT_TRUE(found) << "no menu item " << text.toStdString();
}

// Looks for the dialog every 10 ms and gives up after about 300 waits, some three seconds. Another
// modal window in front just means more waiting.
void whenPictureDialogOpens(std::function<void(PictureDialog &)> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, tries, poll] {
        if (auto *dialog = qobject_cast<PictureDialog *>(QApplication::activeModalWidget())) {
            act(*dialog);
            *poll = nullptr; // lets the shared state go
            return;
        }
        if (++*tries > 300) {
            ADD_FAILURE() << "the picture dialog did not open";
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// The order matters: typing a name can change the format through its suffix, so the format is
// chosen after the name.
void fillPictureDialog(PictureDialog &dialog, const PictureChoice &choice) {
    auto replaceText = [](QWidget *w, const QString &text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        gui_test::typeText(w, text);
    };
    replaceText(gui_test::control<QLineEdit>(&dialog, PictureDialog::FileName), choice.name);
    if (choice.formatIndex >= 0) {
        auto *format = gui_test::control<QComboBox>(&dialog, PictureDialog::Format);
        format->setFocus();
        // At most as many key presses as there are entries, so a box that does not react to the
        // keys cannot hang the test.
        for (int step = 0; step < format->count() && format->currentIndex() != choice.formatIndex;
             ++step)
            QTest::keyClick(format, format->currentIndex() < choice.formatIndex ? Qt::Key_Down
                                                                                : Qt::Key_Up);
    }
    // A default QSize is -1 by -1 and counts as empty, so both spin boxes are then left alone.
    if (!choice.size.isEmpty()) {
        replaceText(gui_test::control<QSpinBox>(&dialog, PictureDialog::Width),
                    QString::number(choice.size.width()));
        replaceText(gui_test::control<QSpinBox>(&dialog, PictureDialog::Height),
                    QString::number(choice.size.height()));
    }
    // If the file exists this click brings up the overwrite question, so a caller must have queued
    // its answer beforehand.
    gui_test::click(gui_test::control<QPushButton>(&dialog, PictureDialog::Ok));
}

} // namespace picture_test
