/*
 * Draws a twelve-spoke spinner whose brightest spoke moves on every 80 ms while the timer runs;
 * starting shows the widget, stopping hides it, and mouse events pass through it.
 */
#include "ActivityIndicatorView.h"

#include <QPainter>

static constexpr int kTicks = 12;

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    resize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kTicks;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating()
{
    m_timer.start();
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer.stop();
    hide();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen;
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kTicks; ++i) {
        QColor c = m_color;
        // Alpha runs from 0.15 to 1.0 by offset from m_step: with m_step 0, spoke 0 gets 0.15 and
        // spoke 11 full opacity, so the bright end turns as m_step grows.
        c.setAlphaF(0.15 + 0.85 * ((i - m_step + kTicks) % kTicks) / qreal(kTicks - 1));
        pen.setColor(c);
        p.setPen(pen);
        p.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        p.rotate(360.0 / kTicks);
    }
}
