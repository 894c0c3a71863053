#pragma once

#include <QWidget>

// An overlay that a screen takes off for good once its content has loaded,
// as both loading overlays are: removeFromSuperview() hides it and
// superview() is null from then on, yet it stays alive (its screen keeps
// it), so later state changes are simply not seen. Shown again, it is back.
class OverlayView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    void removeFromSuperview();
    QWidget *superview() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_removed = false;
};
