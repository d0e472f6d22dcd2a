// Draws the navigator glyphs and the dialog icons that the framework carries.
// Rebuild and rerun after changing a drawing:
//   g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_images <resources folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// The glyphs and the dialog icons share kBlue, kRed and kYellow, so changing one of these
// recolours both sets. kPaper and kGrey make up each sheet that page draws.
const QColor kBlue(36, 98, 178), kGreen(40, 150, 60), kRed(205, 45, 40), kOrange(230, 130, 20),
    kGrey(90, 90, 90), kPaper(252, 252, 248), kYellow(245, 190, 30);

// Draws on a transparent square of size pixels through a painter scaled so that the side is 20
// units: a glyph of 20 pixels gets scale 1, a dialog icon of 48 gets 2.4. Pen widths and font
// sizes count in the same units and grow with the picture. An existing file at path is
// overwritten.
void save(const QString& path, int size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 20.0, size / 20.0);  // every drawing uses a 20 x 20 grid
    draw(p);
    // The painter is ended first, so that nothing is still painting on the image when it is
    // written.
    p.end();
    image.save(path);
}

// Both directions take x0 as the left edge and x1 as the right one, with x0 below x1; only the
// side of the tip changes. With false, 7 and 16 the tip is at (7, 10) and the upright edge at x
// 16. The height is fixed at 4 to 16, centred on the grid.
QPolygonF triangle(bool right, qreal x0, qreal x1)
{
    if (right)
        return QPolygonF({QPointF(x0, 4), QPointF(x1, 10), QPointF(x0, 16)});
    return QPolygonF({QPointF(x1, 4), QPointF(x0, 10), QPointF(x1, 16)});
}

// The outline is a darker shade of the fill. Pen and brush stay set on the painter afterwards, as
// with the other helpers here, so a drawing that goes on by itself must set its own.
void fillShape(QPainter& p, const QPolygonF& poly, const QColor& c)
{
    p.setPen(QPen(c.darker(130), 0.8));
    p.setBrush(c);
    p.drawPolygon(poly);
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kGrey, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// The last line lies at y0 + (n - 1) * step: 3 lines from 9.5 with step 2.5 lie at 9.5, 12 and
// 14.5.
void lines(QPainter& p, qreal x0, qreal x1, qreal y0, int n, qreal step)
{
    p.setPen(QPen(QColor(140, 150, 170), 1));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x0, y0 + i * step), QPointF(x1, y0 + i * step));
}

// The two bars cross without a pen, so no outline shows inside the sign and it reaches exactly
// half units from c: centre 15 with half 4 covers 11 to 19.
void plus(QPainter& p, QPointF c, qreal half, qreal thick, const QColor& col)
{
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawRect(QRectF(c.x() - half, c.y() - thick / 2, 2 * half, thick));
    p.drawRect(QRectF(c.x() - thick / 2, c.y() - half, thick, 2 * half));
}

// Qt counts arcs in sixteenths of a degree, from three o'clock and counter-clockwise for positive
// values, hence the factor 16. The round caps reach half the width beyond both ends.
void arc(QPainter& p, const QRectF& r, int startDeg, int spanDeg, const QColor& c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(r, startDeg * 16, spanDeg * 16);
}

// The angle runs counter-clockwise with 0 pointing right. As y grows downwards, the sine changes
// sign against the usual formula. back leads 4.5 units from the tip to the base, side 3 units
// across it: tip (18.5, 10) at angle 0 gives the base corners (14, 13) and (14, 7).
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, const QColor& c)
{
    const qreal a = angleDeg * M_PI / 180.0;
    const QPointF back(std::cos(a) * -4.5, std::sin(a) * 4.5);
    const QPointF side(std::sin(a) * 3.0, std::cos(a) * 3.0);
    fillShape(p, QPolygonF({tip, tip + back + side, tip + back - side}), c);
}

// The handle starts about 0.99 r from the centre, on the rim, and the lens is painted last to
// cover its inner end. With centre 8.5 and r 5 the handle runs from 12 to 18, so it stays on the
// grid.
void magnifier(QPainter& p, QPointF c, qreal r)
{
    p.setPen(QPen(kGrey.darker(120), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.9, r * 1.9));
    p.setPen(QPen(kGrey, 1.6));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(c, r, r);
}

void glyphs(const QString& dir)
{
    // The name becomes part of the file name, FIRST giving TZKNAVFIRSTE.png. Renaming a glyph
    // writes a new file and leaves the old one in place.
    auto g = [&](const char* name, const std::function<void(QPainter&)>& draw) {
        save(dir + "/TZKNAV" + name + "E.png", 20, draw);
    };
    g("FIRST", [](QPainter& p) {
        fillShape(p, QPolygonF({QPointF(4, 4), QPointF(6, 4), QPointF(6, 16), QPointF(4, 16)}), kBlue);
        fillShape(p, triangle(false, 7, 16), kBlue);
    });
    g("PREVIOUS", [](QPainter& p) { fillShape(p, triangle(false, 5, 14), kBlue); });
    g("NEXT", [](QPainter& p) { fillShape(p, triangle(true, 6, 15), kBlue); });
    // Mirror image of FIRST about x 10: the bar from 4 to 6 becomes 14 to 16, the triangle from 7
    // to 16 becomes 4 to 13.
    g("LAST", [](QPainter& p) {
        fillShape(p, triangle(true, 4, 13), kBlue);
        fillShape(p, QPolygonF({QPointF(14, 4), QPointF(16, 4), QPointF(16, 16), QPointF(14, 16)}), kBlue);
    });
    g("COPYRECORD", [](QPainter& p) {
        // The rear sheet comes first, so that the opaque paper of the front one hides the overlap.
        page(p, QRectF(3.5, 2.5, 9, 11));
        page(p, QRectF(7.5, 6.5, 9, 11));
        lines(p, 9.5, 14.5, 9.5, 3, 2.5);
    });
    g("INSERT", [](QPainter& p) { plus(p, QPointF(10, 10), 7, 4, kGreen); });
    g("NEWITEM", [](QPainter& p) {
        page(p, QRectF(2.5, 2.5, 12, 15));
        lines(p, 4.5, 12.5, 6, 4, 2.5);
        plus(p, QPointF(15, 15), 4, 2.4, kGreen);
    });
    g("EDIT", [](QPainter& p) {
        p.setPen(QPen(kGrey, 0.8));
        p.setBrush(kYellow);
        // The whole pencil is filled first; its red end and grey point are then painted over it,
        // sharing its corners.
        p.drawPolygon(QPolygonF({QPointF(13, 3), QPointF(17, 7), QPointF(7, 17), QPointF(3, 17), QPointF(3, 13)}));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({QPointF(13, 3), QPointF(17, 7), QPointF(15.5, 8.5), QPointF(11.5, 4.5)}));
        p.setBrush(kGrey);
        p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(7, 17), QPointF(3, 17)}));
    });
    g("DELETE", [](QPainter& p) {
        p.setPen(QPen(kRed, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    });
    g("POST", [](QPainter& p) {
        p.setPen(QPen(kGreen, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3.5, 10.5), QPointF(8, 15), QPointF(16.5, 5)}));
    });
    g("CANCEL", [](QPainter& p) {
        arc(p, QRectF(4, 5, 12, 11), -90, 250, kOrange, 2.4);
        arrowHead(p, QPointF(3.2, 9.5), 100, kOrange);
    });
    g("REFRESH", [](QPainter& p) {
        arc(p, QRectF(4, 4, 12, 12), 20, 150, kGreen, 2.2);
        arrowHead(p, QPointF(4.6, 12.5), 110, kGreen);
        arc(p, QRectF(4, 4, 12, 12), 200, 150, kBlue, 2.2);
        arrowHead(p, QPointF(15.4, 7.5), -70, kBlue);
    });
    g("LIST", [](QPainter& p) {
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(QRectF(3, 3.5 + i * 4, 2.5, 2.5));
            p.setPen(QPen(kGrey, 1.6));
            // The line is centred on its marker: 3.5 plus half of 2.5 gives 4.75.
            p.drawLine(QPointF(7.5, 4.75 + i * 4), QPointF(17, 4.75 + i * 4));
        }
    });
    g("SEARCH", [](QPainter& p) { magnifier(p, QPointF(8.5, 8.5), 5); });
    g("PRINTPREVIEW", [](QPainter& p) {
        page(p, QRectF(2.5, 1.5, 11, 15));
        lines(p, 4.5, 11.5, 4.5, 3, 2.5);
        magnifier(p, QPointF(11.5, 11.5), 3.4);
    });
    g("PRINT", [](QPainter& p) {
        page(p, QRectF(5.5, 2.5, 9, 6));
        p.setPen(QPen(kGrey, 1));
        p.setBrush(QColor(180, 185, 195));
        p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
        // Painted after the printer's body, so this sheet overlaps its lower edge, while the body
        // hides the foot of the upper sheet.
        page(p, QRectF(5.5, 12.5, 9, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(15, 9.8), 0.9, 0.9);
    });
    g("CLOSE", [](QPainter& p) {
        p.setPen(QPen(kGrey, 1));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(3.5, 2.5, 8, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(9.5, 10.5), 0.9, 0.9);
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 10), QPointF(16, 10));
        arrowHead(p, QPointF(18.5, 10), 0, kRed);
    });
    g("BOOK", [](QPainter& p) {
        fillShape(p, QPolygonF({QPointF(5, 2), QPointF(15, 2), QPointF(15, 18), QPointF(10, 13.5), QPointF(5, 18)}), kRed);
    });
    g("GOTO", [](QPainter& p) {
        fillShape(p, QPolygonF({QPointF(11, 2), QPointF(17, 2), QPointF(17, 13), QPointF(14, 10.5), QPointF(11, 13)}), kRed);
        arc(p, QRectF(2, 6, 12, 14), 90, 90, kBlue, 2.2);
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 6), QPointF(8.5, 6));
        arrowHead(p, QPointF(11, 6), 0, kBlue);
    });
}

void emblem(QPainter& p, const QColor& fill, const QString& text, bool triangleShape)
{
    if (triangleShape) {
        QPainterPath path;
        path.moveTo(10, 1.5);
        path.lineTo(19, 18);
        path.lineTo(1, 18);
        path.closeSubpath();
        p.setPen(QPen(fill.darker(140), 0.8));
        p.setBrush(fill);
        p.drawPath(path);
    } else {
        p.setPen(QPen(fill.darker(140), 0.8));
        p.setBrush(fill);
        p.drawEllipse(QPointF(10, 10), 8.8, 8.8);
    }
    QFont f("DejaVu Sans");
    f.setBold(true);
    // A pixel size counts in the painter's scaled units, so 12 comes out as 28.8 pixels on an icon
    // of 48, whatever the screen resolution.
    f.setPixelSize(triangleShape ? 11 : 12);
    p.setFont(f);
    p.setPen(triangleShape ? QColor(40, 30, 0) : Qt::white);
    // In the triangle the text box covers only y 5 to 18, the wider part of the shape; in the disc
    // it covers the whole grid.
    p.drawText(QRectF(0, triangleShape ? 5 : 0, 20, triangleShape ? 13 : 20), Qt::AlignCenter, text);
}

void dialogIcons(const QString& dir)
{
    save(dir + "/WARNING.png", 48, [](QPainter& p) { emblem(p, kYellow, "!", true); });
    save(dir + "/ERROR.png", 48, [](QPainter& p) { emblem(p, kRed, QString(QChar(0x2715)), false); });
    save(dir + "/INFORMATION.png", 48, [](QPainter& p) { emblem(p, kBlue, "i", false); });
    save(dir + "/CONFIRMATION.png", 48, [](QPainter& p) { emblem(p, QColor(30, 130, 160), "?", false); });
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts need the application object, so it must exist before dialogIcons draws its texts.
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // QImage::save creates no folders, so both are made before the drawings run. mkpath also makes
    // missing parents and accepts a folder that already exists.
    QDir().mkpath(root + "/navigator");
    QDir().mkpath(root + "/dialogs");
    glyphs(root + "/navigator");
    dialogIcons(root + "/dialogs");
    return 0;
}
