#include "ProgressHUD.h"

#include "AlertController.h"
#include "PhoneWindow.h"
#include "PlatformColors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace {

class HUDWidget;

struct HUDState
{
    HUDKind kind = HUDKind::None;
    QString status;
    bool visible = false;
    // Shown, but waiting behind an alert: it comes up, for its whole time,
    // when the last alert closes.
    bool held = false;
    HUDStyle style = HUDStyle::Light;
    QColor customBackground{255, 255, 255};
    QColor customForeground{Qt::black};
    QList<QPair<HUDKind, QString>> history;
    QPointer<HUDWidget> widget;
    QPointer<QTimer> autoHide;
};

HUDState &hudState()
{
    static HUDState s;
    return s;
}

QTimer *autoHideTimer()
{
    HUDState &s = hudState();
    if (!s.autoHide) {
        s.autoHide = new QTimer(QCoreApplication::instance());
        s.autoHide->setSingleShot(true);
        QObject::connect(s.autoHide, &QTimer::timeout, [] { ProgressHUD::dismiss(); });
    }
    return s.autoHide;
}

// The box in the middle of the window: spinner or icon over the text. Touches
// pass through it to the screen beneath.
class HUDWidget : public QWidget
{
public:
    explicit HUDWidget(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("progressHUD"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("hudStatusLabel"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        QFont f = m_label->font();
        f.setPixelSize(15);
        m_label->setFont(f);
        m_spin.setInterval(50);
        QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        parent->installEventFilter(this);
    }

    void present()
    {
        const HUDState &s = hudState();
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::WindowText, ProgressHUD::foregroundColor());
        m_label->setPalette(pal);
        m_label->setText(s.status);
        m_label->setVisible(!s.status.isEmpty());
        if (s.kind == HUDKind::Spinner)
            m_spin.start();
        else
            m_spin.stop();
        relayout();
        show();
        raise();
        update();
    }

    void relayout()
    {
        QWidget *host = parentWidget();
        if (!host)
            return;
        const int maxText = qMin(200, host->width() - 80);
        int w = 100, h = 100;
        if (!hudState().status.isEmpty()) {
            const QRect text = m_label->fontMetrics().boundingRect(QRect(0, 0, maxText, 1000),
                                                                   Qt::TextWordWrap | Qt::AlignCenter, hudState().status);
            w = qMax(100, text.width() + 32);
            h = 16 + 28 + 12 + text.height() + 16;
            m_label->setGeometry(16, 16 + 28 + 12, w - 32, text.height());
        }
        setGeometry((host->width() - w) / 2, (host->height() - h) / 2, w, h);
    }

    void stop()
    {
        m_spin.stop();
        hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            relayout();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const HUDState &s = hudState();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A light panel gets a thin edge, or it would float unseen over a white screen.
        const QColor edge = ProgressHUD::edgeColor();
        if (edge.isValid())
            p.setPen(QPen(edge, 1));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(ProgressHUD::backgroundColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

        const QColor fg = ProgressHUD::foregroundColor();
        const QRectF icon = s.status.isEmpty() ? QRectF(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36)
                                               : QRectF(width() / 2.0 - 14, 16, 28, 28);
        QPen pen(fg, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        switch (s.kind) {
        case HUDKind::Spinner: {
            pen.setWidthF(3);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawArc(icon.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
            break;
        }
        case HUDKind::Info: {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(icon.adjusted(1, 1, -1, -1));
            const QPointF c = icon.center();
            p.drawLine(QPointF(c.x(), c.y() - 2), QPointF(c.x(), c.y() + 7));
            p.drawPoint(QPointF(c.x(), c.y() - 7));
            break;
        }
        case HUDKind::Success: {
            p.setPen(pen);
            QPainterPath tick;
            tick.moveTo(icon.left() + 4, icon.center().y());
            tick.lineTo(icon.left() + icon.width() * 0.42, icon.bottom() - 6);
            tick.lineTo(icon.right() - 3, icon.top() + 5);
            p.drawPath(tick);
            break;
        }
        case HUDKind::Error: {
            p.setPen(pen);
            p.drawLine(icon.topLeft() + QPointF(5, 5), icon.bottomRight() - QPointF(5, 5));
            p.drawLine(icon.topRight() + QPointF(-5, 5), icon.bottomLeft() + QPointF(5, -5));
            break;
        }
        case HUDKind::None: break;
        }
    }

private:
    QLabel *m_label = nullptr;
    QTimer m_spin;
    int m_angle = 0;
};

// Puts the popup of the state on screen, with its time to stay.
void present()
{
    HUDState &s = hudState();
    if (s.kind == HUDKind::Spinner)
        autoHideTimer()->stop();
    else
        autoHideTimer()->start(ProgressHUD::displayDurationForStatus(s.status));

    PhoneWindow *window = PhoneWindow::keyWindow();
    if (!window) {
        if (s.widget)
            s.widget->stop();
        return;
    }
    if (!s.widget || s.widget->parentWidget() != window) {
        if (s.widget)
            s.widget->deleteLater();
        s.widget = new HUDWidget(window);
    }
    s.widget->present();
}

// An alert and a popup never cover each other: while an alert is open a
// popup waits, as a phone's would.
void hold()
{
    HUDState &s = hudState();
    s.held = true;
    if (s.autoHide)
        s.autoHide->stop();
    if (s.widget)
        s.widget->stop();
}

void showKind(HUDKind kind, const QString &status)
{
    HUDState &s = hudState();
    s.kind = kind;
    s.status = status;
    s.visible = true;
    s.history.append({kind, status});
    if (!AlertController::visibleAlerts().isEmpty()) {
        hold();
        return;
    }
    s.held = false;
    present();
}

} // namespace

void ProgressHUD::show()
{
    showKind(HUDKind::Spinner, QString());
}

void ProgressHUD::showWithStatus(const QString &status)
{
    showKind(HUDKind::Spinner, status);
}

void ProgressHUD::showInfoWithStatus(const QString &status)
{
    showKind(HUDKind::Info, status);
}

void ProgressHUD::showSuccessWithStatus(const QString &status)
{
    showKind(HUDKind::Success, status);
}

void ProgressHUD::showErrorWithStatus(const QString &status)
{
    showKind(HUDKind::Error, status);
}

// A status popup waiting behind an alert has not been read yet. The overlay
// belongs to the whole application, not to the screen that asked for it: a
// screen that goes away leaves it waiting, and it comes up once the alert is
// answered. A spinner waiting there stood for the screen's own request and goes.
static bool unreadBehindAlert()
{
    const HUDState &s = hudState();
    return s.visible && s.held && s.kind != HUDKind::Spinner && s.kind != HUDKind::None;
}

void ProgressHUD::dismiss()
{
    HUDState &s = hudState();
    if (unreadBehindAlert())
        return;
    s.visible = false;
    s.held = false;
    if (s.autoHide)
        s.autoHide->stop();
    if (s.widget)
        s.widget->stop();
}

void ProgressHUD::dismissWithDelay(int ms)
{
    if (!hudState().visible)
        return;
    // A popup still waiting behind an alert stays its whole time once it is up;
    // a spinner waiting there goes at once.
    if (unreadBehindAlert())
        return;
    if (ms <= 0 || hudState().held) {
        dismiss();
        return;
    }
    autoHideTimer()->start(ms);
}

void ProgressHUD::alertWillShow()
{
    if (hudState().visible)
        hold();
}

void ProgressHUD::alertsDidClose()
{
    HUDState &s = hudState();
    if (!s.visible || !s.held || !AlertController::visibleAlerts().isEmpty())
        return;
    s.held = false;
    present();
}

bool ProgressHUD::isWaitingForAlert()
{
    return hudState().visible && hudState().held;
}

static void restyleVisible();

void ProgressHUD::setDefaultStyle(HUDStyle style)
{
    hudState().style = style;
    restyleVisible();
}

HUDStyle ProgressHUD::defaultStyle()
{
    return hudState().style;
}

// Colour changes show at once, also on a popup already up.
static void restyleVisible()
{
    if (hudState().widget && hudState().visible && !hudState().held)
        hudState().widget->present();
}

void ProgressHUD::setBackgroundColor(const QColor &color)
{
    hudState().customBackground = color;
    hudState().style = HUDStyle::Custom;
    restyleVisible();
}

void ProgressHUD::setForegroundColor(const QColor &color)
{
    hudState().customForeground = color;
    hudState().style = HUDStyle::Custom;
    restyleVisible();
}

QColor ProgressHUD::backgroundColor()
{
    switch (hudState().style) {
    case HUDStyle::Light: return PlatformColors::hudLightPanel();
    // Nearly opaque: what lies beneath must not show through the white text.
    case HUDStyle::Dark: return PlatformColors::hudDarkPanel();
    case HUDStyle::Custom: break;
    }
    return hudState().customBackground;
}

QColor ProgressHUD::edgeColor()
{
    const QColor background = backgroundColor();
    return background.lightness() >= 200 ? PlatformColors::hudEdge() : QColor();
}

QColor ProgressHUD::foregroundColor()
{
    switch (hudState().style) {
    case HUDStyle::Light: return PlatformColors::hudLightText();
    case HUDStyle::Dark: return PlatformColors::hudDarkText();
    case HUDStyle::Custom: break;
    }
    return hudState().customForeground;
}

int ProgressHUD::displayDurationForStatus(const QString &status)
{
    // Longer texts stay a little longer, within 1.5 to 2 seconds.
    const double seconds = qBound(1.5, status.size() * 0.06 + 0.5, 2.0);
    return int(seconds * 1000);
}

QString ProgressHUD::lastStatus()
{
    return hudState().status;
}

HUDKind ProgressHUD::lastKind()
{
    return hudState().kind;
}

bool ProgressHUD::isVisible()
{
    return hudState().visible;
}

QList<QPair<HUDKind, QString>> ProgressHUD::history()
{
    return hudState().history;
}

void ProgressHUD::resetHistory()
{
    HUDState &s = hudState();
    s.history.clear();
    s.kind = HUDKind::None;
    s.status.clear();
}

int ProgressHUD::pendingAutoHideMs()
{
    const HUDState &s = hudState();
    if (!s.autoHide || !s.autoHide->isActive())
        return -1;
    return s.autoHide->remainingTime();
}

void ProgressHUD::fireAutoHideNow()
{
    if (pendingAutoHideMs() >= 0)
        dismiss();
}
