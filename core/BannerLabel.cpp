/*
 * Paints one text in layers at each repaint: a vertical background gradient, a translucent copy of
 * the text shifted by 4 pixels as its shadow, then the text again with a gradient pen. setText()
 * only stores the string and schedules that repaint.
 */
#include "core/BannerLabel.h"

#include <QPainter>
#include <QPainterPath>

BannerLabel::BannerLabel(QWidget* parent) : QWidget(parent)
{
    QFont f = font();
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
                   QStringLiteral("Liberation Serif")});
    f.setPixelSize(80);
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BannerLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void BannerLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(235, 244, 253));
    back.setColorAt(1, QColor(176, 206, 240));
    p.fillRect(rect(), back);

    const QRect area = rect().adjusted(24, 24, -24, -24);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;

    p.setPen(QColor(40, 60, 110, 70));
    p.drawText(area.translated(4, 4), flags, m_text);

    // The ink gradient spans the rectangle the wrapped text really fills, not the whole area, so
    // even a single line runs through the full range from light to dark blue.
    const QRect used = p.fontMetrics().boundingRect(area, flags, m_text);
    QLinearGradient ink(used.topLeft(), used.bottomLeft());
    ink.setColorAt(0, QColor(30, 110, 230));
    ink.setColorAt(1, QColor(0, 0, 110));
    p.setPen(QPen(QBrush(ink), 1));
    p.drawText(area, flags, m_text);
}
