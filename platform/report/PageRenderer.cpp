/*
 * Draws the items of one prepared page with QPainter, in list order, so a later item covers an
 * earlier one. Item rectangles arrive in millimetres and pass through toUnits into a fixed unit of
 * U to the millimetre; one scale set in paint() then turns those units into device pixels. The
 * helpers therefore work in units alone and know nothing of the device. Text goes through
 * drawText, which hands html memos to drawHtml, and frames of memos and bands share drawFrame.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace orv::report {

namespace {

constexpr double U = fonts::UnitsPerMm;

QRectF toUnits(const QRectF& mm) { return QRectF(mm.x() * U, mm.y() * U, mm.width() * U, mm.height() * U); }

// Points become units by way of millimetres: 0.5 pt is 0.5 * 25.4 / 72 = 0.176 mm, times U. The
// 0.1 pt floor keeps a width of 0 from becoming Qt's cosmetic pen, which ignores the scale. The
// flat cap ends a line exactly at its end points.
QPen penFor(double widthPt, FrameSpec::Style style, const QColor& color)
{
    QPen pen(color);
    pen.setWidthF(std::max(0.1, widthPt) * 25.4 / 72.0 * U);
    pen.setCapStyle(Qt::FlatCap);
    if (style == FrameSpec::Style::Dot) pen.setStyle(Qt::DotLine);
    else if (style == FrameSpec::Style::Dash) pen.setStyle(Qt::DashLine);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, const FrameSpec& f)
{
    if (!f.any())
        return;
    const QPen pen = penFor(f.width, f.style, f.color);
    p.setPen(pen);
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom) {
        // The bottom edge has its own line style, so it needs a second pen; it is drawn last
        // because the pen then stays set on the painter.
        p.setPen(penFor(f.width, f.bottomStyle, f.color));
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

int alignmentFlags(const MemoLook& look)
{
    int flags = 0;
    switch (look.hAlign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (look.vAlign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (look.wordWrap)
        flags |= Qt::TextWordWrap;
    // Qt would cut the text at the box when the line is a hair taller than it; the
    // painter's clip decides instead.
    return flags | Qt::TextDontClip;
}

void drawHtml(QPainter& p, const QRectF& box, const MemoLook& look, const QFont& font, const QString& text)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextOption option;
    option.setAlignment(Qt::Alignment(alignmentFlags(look) & Qt::AlignHorizontal_Mask));
    option.setWrapMode(look.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    // The two-string arg() fills both places in one pass, so a "%1" inside the memo text is left
    // alone.
    doc.setHtml(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(look.font.color.name(), taggedTextToHtml(text)));
    // The width must be set before the height is read, since wrapping decides how many lines there
    // are.
    doc.setTextWidth(box.width());
    double dy = 0;
    const double h = doc.size().height();
    // In a box 100 high, text 40 high starts at 30 when centred and at 60 at the bottom. Text 120
    // high would give -10 or -20; the max() below turns that into 0, so the first lines stay in
    // view.
    if (look.vAlign == VAlign::Center) dy = (box.height() - h) / 2;
    else if (look.vAlign == VAlign::Bottom) dy = box.height() - h;
    p.save();
    p.translate(box.left(), box.top() + std::max(0.0, dy));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, 0, box.width(), box.height());
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

// Fill, text and frame are drawn in that order, so the fill hides neither of the others. An empty
// text still gets its fill and frame.
void drawText(QPainter& p, const PreparedItem& item)
{
    const MemoLook& look = *item.look;
    const QRectF r = toUnits(item.rect);
    if (look.fill.isValid())
        p.fillRect(r, look.fill);
    if (!item.text.isEmpty()) {
        const double pad = look.padding * U;
        const QFont& font = look.fonts[item.fontVariant];
        p.setFont(font);
        p.setPen(look.font.color);
        if (look.rotation == 90) {
            // Read bottom to top: the box turns a quarter left around its bottom-left corner.
            p.save();
            p.translate(r.left(), r.bottom());
            p.rotate(-90);
            // After the turn, x runs up the page and y runs to the right, so width and height
            // change places: a box 10 wide and 40 high with padding 1 gives a text area 38 wide
            // and 8 high.
            const QRectF turned(pad, pad, r.height() - 2 * pad, r.width() - 2 * pad);
            p.drawText(turned, alignmentFlags(look), item.text);
            p.restore();
        } else {
            const QRectF box = r.adjusted(pad, pad, -pad, -pad);
            if (look.html) {
                drawHtml(p, box, look, font, item.text);
            } else {
                // Stacked Vietnamese marks (Ẫ, Ỗ) rise above the font's ascent: let them
                // reach a little above the box instead of cutting them off.
                const double rise = font.pixelSize() * 0.4;
                p.save();
                // The clip follows the full box, not the padded one, and is exact at the sides. A
                // font of 40 units may reach 16 above and 8 below.
                p.setClipRect(r.adjusted(0, -rise, 0, rise * 0.5));
                if (look.shrinkToFit)
                    p.setFont(fonts::shrunkToWidth(font, look.metrics[item.fontVariant], item.text, box.width()));
                p.drawText(box, alignmentFlags(look), item.text);
                p.restore();
            }
        }
    }
    drawFrame(p, r, look.frame);
}

}  // namespace

void PageRenderer::paint(QPainter& painter, const PreparedPage& page, double pixelsPerMm, int marked)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fonts and pens keep the same size in units on every device, so line breaks do not depend on
    // the resolution. A point 10 mm from the edge is at 10 * U units and lands on pixel 10 *
    // pixelsPerMm.
    painter.scale(pixelsPerMm / U, pixelsPerMm / U);
    for (int i = 0; i < int(page.items.size()); ++i) {
        const PreparedItem& item = page.items[size_t(i)];
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            drawText(painter, item);
            break;
        case PreparedItem::Kind::Line: {
            const GraphicLook& g = *item.graphic;
            painter.setPen(penFor(g.lineWidth, g.lineStyle, g.color));
            const QRectF r = toUnits(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PreparedItem::Kind::Picture: {
            const GraphicLook& g = *item.graphic;
            // This leaves only the switch, so a marked item without an image is still shaded
            // below.
            if (g.image.isNull())
                break;
            QRectF r = toUnits(item.rect);
            if (g.keepAspect) {
                // A 400 x 200 image in a 100 x 100 box becomes 100 x 50, centred with 25 free
                // above and below.
                QSizeF s = QSizeF(g.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
            }
            painter.drawImage(r, g.image);
            break;
        }
        case PreparedItem::Kind::Frame:
            drawFrame(painter, toUnits(item.rect), item.graphic->frame);
            break;
        }
        // The shade is translucent and lies over the item just drawn, so its text shows through.
        // The default of -1 matches no index.
        if (i == marked)
            painter.fillRect(toUnits(item.rect), QColor(255, 220, 0, 110));
    }
    painter.restore();
}

}  // namespace orv::report
