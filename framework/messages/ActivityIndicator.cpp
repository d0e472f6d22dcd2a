/*
 * Paints a spinning ring: the timer, started on construction, advances m_frame and requests a
 * repaint, and paintEvent derives the dots from that counter, so stopping the timer freezes the
 * picture.
 */
#include "framework/messages/ActivityIndicator.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kDots = 12;
}

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps at 36, so head steps from 11 to 0 evenly.
        m_frame = (m_frame + 1) % (kDots * 3);
        update();
    });
    setAnimate(true);
}

void ActivityIndicator::setAnimate(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal radius = side / 2.0 - side / 10.0;
    const qreal dot = side / 11.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const int head = m_frame / 3;  // one dot every third frame: a calm turn
    for (int i = 0; i < kDots; ++i) {
        // With head 2, dot 11 gets (2 - 11 + 12) % 12 = 3 and opacity 0.79; adding kDots avoids a
        // negative remainder.
        const int age = (head - i + kDots) % kDots;
        QColor c(30, 90, 180);
        c.setAlphaF(1.0 - 0.07 * age);
        const qreal angle = 2 * M_PI * i / kDots - M_PI / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius), dot, dot);
    }
}
