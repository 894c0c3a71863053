/*
 * Declares the spinner widget, which counts as animating exactly while its internal timer is
 * active.
 */
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The small turning spinner of the loading overlays.
class ActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }

    void setColor(const QColor &color);
    // The constructor resizes to this 20 by 20 hint; the stroke width is a tenth of the shorter
    // side.
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QColor m_color{Qt::gray};
    int m_step = 0;
};
